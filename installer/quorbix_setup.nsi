; QuorbixSetup.exe: installs quorbix.exe and quorbix.dll for every user of the machine,
; registers the engine through the library's own DllRegisterServer, adds the start-menu
; shortcut and the entry in the list of installed programs, and writes the uninstaller.
;
; The build passes what it made and the program's version:
;   makensis -DPROGRAM_VERSION=1.3.0 -DPROGRAM_FILE=.../quorbix.exe
;            -DENGINE_FILE=.../quorbix.dll -DSETUP_FILE=.../QuorbixSetup.exe quorbix_setup.nsi
;
; Command line, besides NSIS's own /S (silent) and /D=folder (install folder):
;   uninstall.exe /REMOVEDATA  removes the index and the search history as well, as the
;                              box on the uninstaller's components page does.
; Exit codes: 0 done, 1 cancelled by the user, 2 refused (the program runs, no administrator
; rights, the engine could not be registered).

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define PRODUCT_NAME "Quorbix PC Search"
!define PUBLISHER "Quorbix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorbix PC Search"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
; The main window's class: while a window of it exists, the program runs.
!define PROGRAM_WINDOW_CLASS "QuorbixMainWindow"
; The index lives in the user's own local application data folder (earlier versions kept it
; in the Windows folder); the history in the per-user program settings.
!define HISTORY_KEY "Software\VB and VBA Program Settings\Quorbix"

Name "${PRODUCT_NAME}"
OutFile "${SETUP_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
; An existing installation is upgraded where it is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT_NAME} ${PROGRAM_VERSION}"

VIProductVersion "${PROGRAM_VERSION}.0"
VIFileVersion "${PROGRAM_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${PROGRAM_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${PROGRAM_VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} ${PROGRAM_VERSION} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var Upgrading

!define MUI_ABORTWARNING
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Your index and search history stay for a later installation \
    unless you tick $\"Index and history$\"."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Defines RefuseWhileRunning for the installer and un.RefuseWhileRunning for the uninstaller:
; while the program runs its files cannot be replaced or removed, so the user is asked to
; close it. A silent run cannot ask and ends with exit code 2.
!macro REFUSE_WHILE_RUNNING prefix
  Function ${prefix}RefuseWhileRunning
    retry:
    FindWindow $0 "${PROGRAM_WINDOW_CLASS}"
    StrCmp $0 0 done
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT_NAME} is running.$\r$\n$\r$\nClose it, then choose Retry." \
        /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    done:
  FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

; Defines RefuseWithoutAdmin and un.RefuseWithoutAdmin: the engine's class is registered for
; the whole machine, so only an administrator may install or remove it.
!macro REFUSE_WITHOUT_ADMIN prefix
  Function ${prefix}RefuseWithoutAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
      MessageBox MB_OK|MB_ICONSTOP \
          "${PRODUCT_NAME} is installed for every user of this computer and needs administrator \
          rights. Run this program as an administrator." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro REFUSE_WITHOUT_ADMIN ""
!insertmacro REFUSE_WITHOUT_ADMIN "un."

Function .onInit
  SetShellVarContext all
  SetRegView 64
  Call RefuseWithoutAdmin
  Call RefuseWhileRunning
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $Upgrading 1
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $Upgrading == 1
    Abort
  ${EndIf}
FunctionEnd

Section "${PRODUCT_NAME}" SecProgram
  SectionIn RO
  ; The program may have been started while the folder page was shown.
  Call RefuseWhileRunning
  SetOutPath "$INSTDIR"
  File "${PROGRAM_FILE}"
  File "${ENGINE_FILE}"
  ClearErrors
  RegDLL "$INSTDIR\quorbix.dll"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "The search engine could not be registered." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quorbix.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PROGRAM_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorbix.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; An uninstaller started from the program folder hands its work to a copy of itself in the
; temporary folder and ends; the file stays locked until that first process is wholly gone,
; which on a busy machine can be after the copy comes here. So the copy waits for the file to
; come free (up to ten seconds). Run in place (_?=), the uninstaller is that file and leaves it.
Function un.DeleteUninstaller
  GetFullPathName /SHORT $0 "$EXEDIR"
  GetFullPathName /SHORT $1 "$INSTDIR"
  StrCpy $2 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
    ${OrIf} $0 == $1
      Return
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= 100
FunctionEnd

; Removes exactly what the installer wrote; the folder goes only when nothing else is in it.
Section "un.${PRODUCT_NAME}" UnSecProgram
  SectionIn RO
  UnRegDLL "$INSTDIR\quorbix.dll"
  Delete "$INSTDIR\quorbix.exe"
  Delete "$INSTDIR\quorbix.dll"
  Call un.DeleteUninstaller
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; Everything the engine writes into an index folder: the six index files, their new
; versions and the save marker of a save under way, the scratch lists of a build (they name
; every listed document) and the two lock files. Named one by one: nothing else goes.
!macro un.RemoveIndexFiles FOLDER
  !insertmacro un.RemoveIndexFile "${FOLDER}" "DictRoot.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "DictWords.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "FileMap.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "FileNames.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "WordMap.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "WordPos.bin"
  Delete "${FOLDER}\Quorbix_save.tmp"
  Delete "${FOLDER}\Quorbix_001.tmp"
  Delete "${FOLDER}\Quorbix_002.tmp"
  Delete "${FOLDER}\Quorbix_003.tmp"
  Delete "${FOLDER}\Quorbix_build.lock"
  Delete "${FOLDER}\Quorbix_files.lock"
!macroend
!macro un.RemoveIndexFile FOLDER NAME
  Delete "${FOLDER}\${NAME}"
  Delete "${FOLDER}\${NAME}.new"
!macroend

Section /o "un.Index and history" UnSecData
  ; The index of the user who runs the uninstaller, in that user's own folder, and the folder
  ; itself when nothing else is in it.
  SetShellVarContext current
  !insertmacro un.RemoveIndexFiles "$LOCALAPPDATA\${PRODUCT_NAME}"
  RMDir "$LOCALAPPDATA\${PRODUCT_NAME}"
  SetShellVarContext all
  ; An index that an earlier version kept in the Windows folder.
  !insertmacro un.RemoveIndexFiles "$WINDIR"
  ; The history of the user who runs the uninstaller.
  DeleteRegKey HKCU "${HISTORY_KEY}\SearchHistory"
  DeleteRegKey /ifempty HKCU "${HISTORY_KEY}"
SectionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  Call un.RefuseWithoutAdmin
  Call un.RefuseWhileRunning
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecData}
  ${EndIf}
FunctionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} \
      "The program, its search engine and the engine's registration, the start-menu shortcut."
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecData} \
      "Your index of your documents (in your own application data folder, and one that an earlier version left in the Windows folder) and your search history."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
