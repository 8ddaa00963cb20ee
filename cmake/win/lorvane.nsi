; The Windows installer, made by scripts/build-windows:
;   makensis -DVERSION=X.Y.Z -DFILES=DIR -DICON=ICO -DOUTFILE=SETUP.exe lorvane.nsi
; DIR holds install-files.nsh and uninstall-files.nsh, the lists of what is
; installed; ICO is the program's icon. Per user: no administrator rights,
; everything in the user's profile and under HKCU.
;
; Silent use: SETUP.exe /S [/ASSOCIATE=yes] [/PATH=yes]; uninstall.exe /S.

Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lorvane"
!define PROGID "Lorvane.PcadFile"
!define HKEY_CURRENT_USER 0x80000001

Name "Lorvane ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lorvane"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Lorvane"
VIAddVersionKey "CompanyName" "Harbenor"
VIAddVersionKey "FileDescription" "Lorvane setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Harbenor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lorvane.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The user's own PATH (unexpanded) in $0, or an error when it cannot be
; edited safely: longer than NSIS strings, or unreadable. ReadRegStr alone
; reports a value too long for it like a missing one, and writing the PATH
; back then would wipe it.
!macro ReadUserPath un
Function ${un}ReadUserPath
    StrCpy $0 ""
    ClearErrors
    ; RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND
    System::Call 'advapi32::RegGetValueW(p ${HKEY_CURRENT_USER}, w "Environment", w "Path", \
        i 0x10000006, p 0, p 0, *i 0 r1) i .r2'
    ${If} $2 = 2  ; ERROR_FILE_NOT_FOUND: no PATH of the user's own yet
        Return
    ${EndIf}
    IntOp $3 ${NSIS_MAX_STRLEN} * 2
    ${If} $2 <> 0
    ${OrIf} $1 >= $3
        SetErrors
        Return
    ${EndIf}
    ReadRegStr $0 HKCU "Environment" "Path"
FunctionEnd
!macroend
!insertmacro ReadUserPath ""
!insertmacro ReadUserPath "un."

; $0 with every entry equal to $1 (ignoring case) left out, in $2; $4 is 1
; when there was one.
!macro WithoutPathEntry un
Function ${un}WithoutPathEntry
    StrCpy $2 ""
    StrCpy $4 0
    StrCpy $5 $0
    ${DoWhile} $5 != ""
        StrLen $7 $5
        StrCpy $6 0
        ${DoWhile} $6 < $7
            StrCpy $8 $5 1 $6
            ${IfThen} $8 == ";" ${|} ${ExitDo} ${|}
            IntOp $6 $6 + 1
        ${Loop}
        StrCpy $9 $5 $6
        IntOp $6 $6 + 1
        StrCpy $5 $5 "" $6
        ${If} $9 != $1
            ${If} $2 == ""
                StrCpy $2 $9
            ${Else}
                StrCpy $2 "$2;$9"
            ${EndIf}
        ${Else}
            StrCpy $4 1
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro WithoutPathEntry ""
!insertmacro WithoutPathEntry "un."

; An extension opens with Lorvane; what opened it before is kept to restore.
!macro Associate EXT
    ReadRegStr $0 HKCU "Software\Classes\${EXT}" ""
    ${If} $0 != ""
    ${AndIf} $0 != "${PROGID}"
        WriteRegStr HKCU "${UNINST_KEY}" "Previous${EXT}" $0
    ${EndIf}
    WriteRegStr HKCU "Software\Classes\${EXT}" "" "${PROGID}"
    WriteRegStr HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
!macroend

!macro Unassociate EXT
    ReadRegStr $0 HKCU "Software\Classes\${EXT}" ""
    ${If} $0 == "${PROGID}"
        ReadRegStr $1 HKCU "${UNINST_KEY}" "Previous${EXT}"
        ${If} $1 == ""
            DeleteRegValue HKCU "Software\Classes\${EXT}" ""
        ${Else}
            WriteRegStr HKCU "Software\Classes\${EXT}" "" $1
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\${EXT}\OpenWithProgids"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\${EXT}"
!macroend

Section "Lorvane" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    !include "${FILES}/install-files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Lorvane.lnk" "$INSTDIR\lorvane.exe"

    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "Lorvane"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "Harbenor"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\lorvane.exe,0"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Open .pcb, .sch and .lia files with Lorvane" SecAssociate
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "P-CAD ASCII file"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\lorvane.exe,0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" \
        '"$INSTDIR\lorvane.exe" "%1"'
    !insertmacro Associate ".pcb"
    !insertmacro Associate ".sch"
    !insertmacro Associate ".lia"
    ; SHCNE_ASSOCCHANGED
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "Add lorvane-cli to my PATH" SecPath
    Call ReadUserPath
    ${If} ${Errors}
        DetailPrint "Your PATH is too long to be changed here; add $INSTDIR to it yourself."
        Return
    ${EndIf}
    StrCpy $1 "$INSTDIR"
    Call WithoutPathEntry
    ${If} $4 = 0  ; not in it yet
        ${If} $0 == ""
            StrCpy $0 "$INSTDIR"
        ${Else}
            StrCpy $0 "$0;$INSTDIR"
        ${EndIf}
        WriteRegExpandStr HKCU "Environment" "Path" $0
        WriteRegDWORD HKCU "${UNINST_KEY}" "AddedToPath" 1
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
SectionEnd

Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ASSOCIATE=" $R1
    ${IfNot} ${Errors}
    ${AndIf} $R1 == "yes"
        SectionSetFlags ${SecAssociate} ${SF_SELECTED}
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/PATH=" $R1
    ${IfNot} ${Errors}
    ${AndIf} $R1 == "yes"
        SectionSetFlags ${SecPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro Unassociate ".pcb"
    !insertmacro Unassociate ".sch"
    !insertmacro Unassociate ".lia"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ReadRegDWORD $0 HKCU "${UNINST_KEY}" "AddedToPath"
    ${If} $0 = 1
        Call un.ReadUserPath
        ${If} ${Errors}
            DetailPrint "Your PATH is too long to be changed here; remove $INSTDIR from it yourself."
        ${Else}
            StrCpy $1 "$INSTDIR"
            Call un.WithoutPathEntry
            ${If} $2 == ""
                DeleteRegValue HKCU "Environment" "Path"
            ${Else}
                WriteRegExpandStr HKCU "Environment" "Path" $2
            ${EndIf}
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}

    Delete "$SMPROGRAMS\Lorvane.lnk"
    ; Only what was installed: the folder may hold files of the user's own.
    !include "${FILES}/uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    ; The program's own settings (the postfix sequence, the window's place).
    DeleteRegKey HKCU "Software\Harbenor\Lorvane"
    DeleteRegKey /ifempty HKCU "Software\Harbenor"
    DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
