; QuorbixSetup.exe: installs quorbix.exe and quorbix.dll for every user of the machine,
; registers the engine through the library's own DllRegisterServer, adds the start-menu
; shortcut and the entry in the list of installed programs, and writes the uninstaller.
;
; The build passes what it made and the program's version:
;   makensis -DPROGRAM_VERSION=1.3.0 -DPROGRAM_FILE=.../quorbix.exe
;            -DENGINE_FILE=.../quorbix.dll -DSETUP_FILE=.../QuorbixSetup.exe quorbix_setup.nsi
;
; A signed build adds -DSIGN_SCRIPT=tools/sign.sh -DSIGN_PFX=certificate.pfx and
; -DUNINSTALLER_COPY=file: the uninstaller and the installer are signed as they are written,
; and the signed uninstaller is copied to that file as well.
;
; Command line, besides NSIS's own /S (silent) and /D=folder (install folder):
;   uninstall.exe /REMOVEDATA  removes the index and the search history as well, as the
;                              box on the uninstaller's components page does.
; Exit codes: 0 done, 1 cancelled by the user, 2 refused (the program runs, no administrator
; rights, the engine could not be registered).

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifdef SIGN_PFX
  !finalize 'bash "${SIGN_SCRIPT}" "${SIGN_PFX}" "%1"' = 0
  !uninstfinalize 'bash "${SIGN_SCRIPT}" "${SIGN_PFX}" "%1" && cp "%1" "${UNINSTALLER_COPY}"' = 0
!endif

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
; in the Windows folder, or, for a program that UAC virtualized, in the user's VirtualStore
; copy of it); the history in the per-user program settings.
!define HISTORY_KEY "Software\VB and VBA Program Settings\Quorbix"
; Every user profile of the machine: one subkey per account, named by its SID, with the
; profile's folder.
!define PROFILE_LIST_KEY "Software\Microsoft\Windows NT\CurrentVersion\ProfileList"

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
; close it. A silent run cannot ask and ends with exit code 2. The main window is seen only
; on this session's desktop; a copy in another user's session, or any client that has the
; engine loaded, holds the installed files, which then refuse to be opened for writing.
!macro REFUSE_WHILE_RUNNING prefix
  Function ${prefix}FileHeld
    Exch $0
    Push $1
    StrCpy $1 0
    ${If} ${FileExists} "$0"
      ClearErrors
      FileOpen $0 "$0" a
      ${If} ${Errors}
        StrCpy $1 1
      ${Else}
        FileClose $0
      ${EndIf}
    ${EndIf}
    StrCpy $0 $1
    Pop $1
    Exch $0
  FunctionEnd

  Function ${prefix}RefuseWhileRunning
    retry:
    FindWindow $0 "${PROGRAM_WINDOW_CLASS}"
    StrCmp $0 0 0 running
    Push "$INSTDIR\quorbix.exe"
    Call ${prefix}FileHeld
    Pop $0
    StrCmp $0 1 running
    Push "$INSTDIR\quorbix.dll"
    Call ${prefix}FileHeld
    Pop $0
    StrCmp $0 1 running done
    running:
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

; Everything the engine writes into an index folder: the six index files and the record of
; their word rules, their new versions, the old versions kept aside and the save marker of a
; save under way, the scratch lists of a build (they name
; every listed document) and the two lock files. Named one by one: nothing else goes.
!macro un.RemoveIndexFiles FOLDER
  !insertmacro un.RemoveIndexFile "${FOLDER}" "DictRoot.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "DictWords.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "FileMap.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "FileNames.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "WordMap.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "WordPos.bin"
  !insertmacro un.RemoveIndexFile "${FOLDER}" "WordRules.bin"
  Delete "${FOLDER}\Quorbix_save.tmp"
  Delete "${FOLDER}\Quorbix_001.tmp"
  Delete "${FOLDER}\Quorbix_002.tmp"
  Delete "${FOLDER}\Quorbix_003.tmp"
  Delete "${FOLDER}\Quorbix_004.tmp"
  Delete "${FOLDER}\Quorbix_005.tmp"
  Delete "${FOLDER}\Quorbix_build.lock"
  Delete "${FOLDER}\Quorbix_files.lock"
!macroend
!macro un.RemoveIndexFile FOLDER NAME
  Delete "${FOLDER}\${NAME}"
  Delete "${FOLDER}\${NAME}.new"
  Delete "${FOLDER}\${NAME}.old"
!macroend

; The index of one profile (its folder): in its local application data folder, with that
; folder when nothing else is in it, and an earlier version's in its VirtualStore copy of the
; Windows folder.
!macro un.RemoveProfileIndex PROFILE
  !insertmacro un.RemoveIndexFiles "${PROFILE}\AppData\Local\${PRODUCT_NAME}"
  RMDir "${PROFILE}\AppData\Local\${PRODUCT_NAME}"
  !insertmacro un.RemoveIndexFiles "${PROFILE}\AppData\Local\VirtualStore\Windows"
!macroend

; The uninstaller runs elevated, often as another account than the users of the program:
; every profile of the machine's profile list loses its index, and every user whose
; settings are loaded (signed in) the history.
Function un.RemoveEveryProfilesData
  Push $R0
  Push $R1
  Push $R2
  StrCpy $R0 0
  ${Do}
    EnumRegKey $R1 HKLM "${PROFILE_LIST_KEY}" $R0
    ${If} $R1 == ""
      ${Break}
    ${EndIf}
    ReadRegStr $R2 HKLM "${PROFILE_LIST_KEY}\$R1" "ProfileImagePath"
    ExpandEnvStrings $R2 $R2
    ${If} $R2 != ""
      !insertmacro un.RemoveProfileIndex "$R2"
    ${EndIf}
    DeleteRegKey HKU "$R1\${HISTORY_KEY}\SearchHistory"
    DeleteRegKey /ifempty HKU "$R1\${HISTORY_KEY}"
    IntOp $R0 $R0 + 1
  ${Loop}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

Section /o "un.Index and history" UnSecData
  ; The index of the user who runs the uninstaller, in that user's own folder (wherever it is
  ; redirected), and the folder itself when nothing else is in it.
  SetShellVarContext current
  !insertmacro un.RemoveIndexFiles "$LOCALAPPDATA\${PRODUCT_NAME}"
  RMDir "$LOCALAPPDATA\${PRODUCT_NAME}"
  !insertmacro un.RemoveIndexFiles "$LOCALAPPDATA\VirtualStore\Windows"
  SetShellVarContext all
  Call un.RemoveEveryProfilesData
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
      "The index of every user of this computer (in each one's application data folder, and one that an earlier version left in the Windows folder) and the search history of every user who is signed in."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
