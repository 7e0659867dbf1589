; The Windows installer: the app and the analyser in Program Files, the VST3 in Common
; Files\VST3 (where every Windows host looks), a Start-menu entry and an uninstaller
; registered in Add/Remove Programs. Built by the Windows build's target vyr-key-installer:
;   makensis -DVERSION=... -DOUTFILE=... -DAPP_EXE=... -DANALYSER_EXE=... -DVST3_BUNDLE=... vyr-key.nsi
; Silent: setup.exe /S [/D=folder] (/D last, unquoted), uninstall.exe /S.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define PRODUCT "VYR-KEY"
!define MAKER "MORVA"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second install goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${MAKER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "${MAKER}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=${PRODUCT}.exe" "${APP_EXE}"
    File "/oname=vyr-key-analyze.exe" "${ANALYSER_EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The bundle replaces an older one whole, so no file of another version stays in it.
    RMDir /r "${VST3_FOLDER}\${PRODUCT}.vst3"
    SetOutPath "${VST3_FOLDER}"
    File /r "${VST3_BUNDLE}"

    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ; The size Add/Remove Programs shows, in KiB: the program folder and the plug-in.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_FOLDER}\${PRODUCT}.vst3" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the folders go only when nothing else is left in them,
; so the user's own files and other plug-ins stay.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    RMDir /r "${VST3_FOLDER}\${PRODUCT}.vst3"
    RMDir "${VST3_FOLDER}"
    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\vyr-key-analyze.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
