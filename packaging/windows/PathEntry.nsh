; The system PATH, edited in plain NSIS: read, one entry taken off, one entry added. An NSIS string
; holds at most NSIS_MAX_STRLEN - 1 characters, and ReadRegStr gives an empty string for a longer
; value: a PATH that long is never written back, or the entries past the limit would be lost.

; Every user's environment, as an installer for all users changes it.
!define ENVKEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define /math PATH_LIMIT ${NSIS_MAX_STRLEN} - 1

Var PathIn     ; PATH as read
Var PathOut    ; PATH as it is to be written
Var PathEntry  ; the folder added or taken off
Var PathFound  ; how many of PathIn's entries are PathEntry
Var PathOk     ; 1 when PathIn (or PathOut) is the whole PATH, 0 when it is too long

!macro PATH_FUNCTIONS un
; PATH into $PathIn, $PathOk 1; $PathOk 0 when it cannot be read whole. A PATH that is not there is
; an empty one.
Function ${un}ReadPath
  StrCpy $PathOk 1
  ClearErrors
  ReadRegStr $PathIn HKLM "${ENVKEY}" "Path"
  IfErrors 0 measure
  StrCpy $PathIn ""
  ; The read failed: Path is missing, or there and too long (or of another type).
  StrCpy $0 0
next:
  ClearErrors
  EnumRegValue $1 HKLM "${ENVKEY}" $0
  IfErrors done
  StrCmp $1 "" done
  IntOp $0 $0 + 1
  StrCmp $1 "Path" 0 next
  StrCpy $PathOk 0
  Goto done
measure:
  ; A value of the limit's length may have lost its last characters.
  StrLen $0 $PathIn
  IntCmp $0 ${PATH_LIMIT} 0 done 0
  StrCpy $PathOk 0
done:
FunctionEnd

; $PathIn without its entries equal to $PathEntry (letter case and a closing \ aside) into
; $PathOut, and their number into $PathFound. The other entries, empty ones too, stay as they are.
Function ${un}PathWithout
  StrCpy $PathOut ""
  StrCpy $PathFound 0
  StrLen $0 $PathIn  ; the end
  StrCpy $1 0        ; the entry's start
  StrCpy $2 0        ; where the reading is
  StrCpy $3 0        ; entries kept
scan:
  IntCmp $2 $0 entry 0 entry
  StrCpy $4 $PathIn 1 $2
  StrCmp $4 ";" entry
  IntOp $2 $2 + 1
  Goto scan
entry:
  IntOp $4 $2 - $1
  StrCpy $4 $PathIn $4 $1
  StrCpy $5 $4 "" -1
  StrCpy $6 $4
  StrCmp $5 "\" 0 +2
  StrCpy $6 $4 -1
  StrCmp $6 $PathEntry 0 keep
  IntOp $PathFound $PathFound + 1
  Goto after
keep:
  StrCmp $3 0 +2
  StrCpy $PathOut "$PathOut;"
  StrCpy $PathOut "$PathOut$4"
  IntOp $3 $3 + 1
after:
  IntCmp $2 $0 done
  IntOp $2 $2 + 1
  StrCpy $1 $2
  Goto scan
done:
FunctionEnd
!macroend

!insertmacro PATH_FUNCTIONS ""
!insertmacro PATH_FUNCTIONS "un."

; $PathIn with $PathEntry at its end into $PathOut; $PathOk 0 when that would be too long to hold.
; A PATH that ends in `;` keeps its `;` at the end, after the entry: it gets no empty entry, which
; some consoles take for the end of PATH, and taking the entry off gives back the PATH as it was.
Function PathWith
  StrCpy $PathOut $PathEntry
  StrCmp $PathIn "" done
  StrCpy $0 $PathIn "" -1
  StrCpy $PathOut "$PathIn;$PathEntry"
  StrCmp $0 ";" 0 measure
  StrCpy $PathOut "$PathIn$PathEntry;"
measure:
  StrLen $0 $PathOut
  IntCmp $0 ${PATH_LIMIT} 0 done 0
  StrCpy $PathOk 0
done:
FunctionEnd
