; The Windows installer of the oVq programs (makensis, from tools/windows-package).
; Defines given by the caller: VERSION (e.g. 2.2.4), STAGE (the folder that
; holds the installed tree: bin\, share\) and OUTFILE.
;
; It installs Varnock, Pellitt and ovqctl with the help document, adds Start
; menu entries for both windows and an entry in "Apps & features"; its
; uninstaller removes exactly these files and entries. The user's data
; (%APPDATA%\Tandrivel: ports, configuration, backups) is never touched.

Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "oVq"
!define COMPANY "Tandrivel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandrivel.oVq"
!define START_MENU "$SMPROGRAMS\oVq"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

!define MUI_ICON "${STAGE}\share\icons\org.tandrivel.Varnock.ico"
!define MUI_UNICON "${STAGE}\share\icons\org.tandrivel.Varnock.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\Varnock.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Varnock"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "The oVq programs need a 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "oVq programs" SectionPrograms
  SectionIn RO
  SetShellVarContext all
  ; The installed tree has the same shape as on Linux (bin\, share\): the
  ; programs find their help document and icons from their own folder.
  SetOutPath "$INSTDIR\bin"
  File "${STAGE}\bin\Varnock.exe"
  File "${STAGE}\bin\Pellitt.exe"
  File "${STAGE}\bin\ovqctl.exe"
  SetOutPath "$INSTDIR\share\ovq\Doc"
  File "${STAGE}\share\ovq\Doc\index.htm"
  SetOutPath "$INSTDIR\share\ovq"
  File "${STAGE}\share\ovq\demo-accounts"
  SetOutPath "$INSTDIR\share\icons"
  File "${STAGE}\share\icons\org.tandrivel.Varnock.ico"
  File "${STAGE}\share\icons\org.tandrivel.Pellitt.ico"
  SetOutPath "$INSTDIR\share\icons\hicolor\48x48\apps"
  File "${STAGE}\share\icons\hicolor\48x48\apps\org.tandrivel.Varnock.png"
  File "${STAGE}\share\icons\hicolor\48x48\apps\org.tandrivel.Pellitt.png"
  SetOutPath "$INSTDIR\share\icons\hicolor\128x128\apps"
  File "${STAGE}\share\icons\hicolor\128x128\apps\org.tandrivel.Varnock.png"
  File "${STAGE}\share\icons\hicolor\128x128\apps\org.tandrivel.Pellitt.png"

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "${START_MENU}"
  CreateShortcut "${START_MENU}\Varnock.lnk" "$INSTDIR\bin\Varnock.exe" "" "$INSTDIR\bin\Varnock.exe" 0 \
    SW_SHOWNORMAL "" "Set up oVq recording microphones: presets, accounts, clock, firmware and service"
  CreateShortcut "${START_MENU}\Pellitt.lnk" "$INSTDIR\bin\Pellitt.exe" "" "$INSTDIR\bin\Pellitt.exe" 0 \
    SW_SHOWNORMAL "" "See the oVq recording microphone's status and level and change its allowed settings"
  CreateShortcut "${START_MENU}\oVq help.lnk" "$INSTDIR\share\ovq\Doc\index.htm"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (Varnock, Pellitt, ovqctl)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Varnock.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${START_MENU}\Varnock.lnk"
  Delete "${START_MENU}\Pellitt.lnk"
  Delete "${START_MENU}\oVq help.lnk"
  RMDir "${START_MENU}"

  Delete "$INSTDIR\bin\Varnock.exe"
  Delete "$INSTDIR\bin\Pellitt.exe"
  Delete "$INSTDIR\bin\ovqctl.exe"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\share\ovq\Doc\index.htm"
  RMDir "$INSTDIR\share\ovq\Doc"
  Delete "$INSTDIR\share\ovq\demo-accounts"
  RMDir "$INSTDIR\share\ovq"
  Delete "$INSTDIR\share\icons\org.tandrivel.Varnock.ico"
  Delete "$INSTDIR\share\icons\org.tandrivel.Pellitt.ico"
  Delete "$INSTDIR\share\icons\hicolor\48x48\apps\org.tandrivel.Varnock.png"
  Delete "$INSTDIR\share\icons\hicolor\48x48\apps\org.tandrivel.Pellitt.png"
  Delete "$INSTDIR\share\icons\hicolor\128x128\apps\org.tandrivel.Varnock.png"
  Delete "$INSTDIR\share\icons\hicolor\128x128\apps\org.tandrivel.Pellitt.png"
  RMDir "$INSTDIR\share\icons\hicolor\48x48\apps"
  RMDir "$INSTDIR\share\icons\hicolor\48x48"
  RMDir "$INSTDIR\share\icons\hicolor\128x128\apps"
  RMDir "$INSTDIR\share\icons\hicolor\128x128"
  RMDir "$INSTDIR\share\icons\hicolor"
  RMDir "$INSTDIR\share\icons"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only folders left empty go: nothing of the user's is removed.
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${COMPANY}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
