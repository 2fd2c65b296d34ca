; The Windows installer: orvandel.exe, orvandel-cli.exe and Halbrik.dll in one folder under
; Program Files, a Start-menu entry for every user, and an uninstaller that takes all of it away
; again. orvandel-cli.exe is a console program and gets no Start-menu entry; the installer offers
; to put its folder on every user's PATH (ticked; `/NOPATH` unticks it for a silent install).
; makensis -DVERSION=1.0.0.1 -DSOURCE=<folder with the four files> -DOUTFILE=<setup.exe> orvandel.nsi
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh
!addincludedir "${__FILEDIR__}"
!include PathEntry.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvandel"

Name "Orvandel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Orvandel"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Orvandel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Orvandel ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "The Orvandel developers"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Orvandel" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${SOURCE}/orvandel.exe"
  File "${SOURCE}/orvandel-cli.exe"
  File "${SOURCE}/Halbrik.dll"
  File "${SOURCE}/README.md"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Orvandel"
  CreateShortCut "$SMPROGRAMS\Orvandel\Orvandel.lnk" "$INSTDIR\orvandel.exe"
  CreateShortCut "$SMPROGRAMS\Orvandel\Uninstall Orvandel.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${KEY}" "DisplayName" "Orvandel"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\orvandel.exe"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

; The program's folder at the end of the system PATH, where every user's console finds it. The
; uninstall entry records it, so that the uninstaller takes off that entry and no other.
Section "Folder on PATH (orvandel-cli in any console)" SecPath
  Call ReadPath
  StrCmp $PathOk 1 0 tooLong
  StrCpy $PathEntry $INSTDIR
  Call PathWithout
  IntCmp $PathFound 0 0 already already
  Call PathWith
  StrCmp $PathOk 1 0 tooLong
  WriteRegExpandStr HKLM "${ENVKEY}" "Path" $PathOut
  WriteRegStr HKLM "${KEY}" "PathEntry" $INSTDIR
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  DetailPrint "Added $INSTDIR to PATH"
  Return
already:
  DetailPrint "$INSTDIR is on PATH already: PATH left as it is"
  Return
tooLong:
  DetailPrint "PATH is too long for the installer to change safely: left as it is"
  MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is longer than this installer can change safely \
    (${PATH_LIMIT} characters), so it was left as it is.$\r$\n$\r$\nTo run orvandel-cli from any \
    console, add this folder to PATH yourself:$\r$\n$INSTDIR" /SD IDOK
SectionEnd

; The shortcuts go to the Start menu of all users; the uninstaller must look in the same place.
Function .onInit
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  IfErrors done
  !insertmacro UnselectSection ${SecPath}
done:
FunctionEnd
Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; The PATH entry this program's installer added, if it did; first, while the uninstall entry says so.
  ReadRegStr $PathEntry HKLM "${KEY}" "PathEntry"
  StrCmp $PathEntry "" pathDone
  Call un.ReadPath
  StrCmp $PathOk 1 0 pathTooLong
  Call un.PathWithout
  IntCmp $PathFound 0 pathDone
  StrCmp $PathOut "" 0 pathLeft
  DeleteRegValue HKLM "${ENVKEY}" "Path"
  Goto pathWritten
pathLeft:
  WriteRegExpandStr HKLM "${ENVKEY}" "Path" $PathOut
pathWritten:
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  DetailPrint "Took $PathEntry off PATH"
  Goto pathDone
pathTooLong:
  DetailPrint "PATH is too long for the uninstaller to change safely: left as it is"
  MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is longer than this uninstaller can change safely \
    (${PATH_LIMIT} characters), so it was left as it is.$\r$\n$\r$\nTake this folder off PATH \
    yourself:$\r$\n$PathEntry" /SD IDOK
pathDone:

  Delete "$INSTDIR\orvandel.exe"
  Delete "$INSTDIR\orvandel-cli.exe"
  Delete "$INSTDIR\Halbrik.dll"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Orvandel\Orvandel.lnk"
  Delete "$SMPROGRAMS\Orvandel\Uninstall Orvandel.lnk"
  RMDir "$SMPROGRAMS\Orvandel"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
