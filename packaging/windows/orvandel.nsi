; The Windows installer: orvandel.exe, orvandel-cli.exe and Halbrik.dll in one folder under
; Program Files, a Start-menu entry for every user, and an uninstaller that takes all of it away
; again. orvandel-cli.exe is a console program and gets no Start-menu entry.
; makensis -DVERSION=1.0.0.1 -DSOURCE=<folder with the four files> -DOUTFILE=<setup.exe> orvandel.nsi
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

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

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The shortcuts go to the Start menu of all users; the uninstaller must look in the same place.
Function .onInit
  SetShellVarContext all
FunctionEnd
Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Orvandel"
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

Section "Uninstall"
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
