; Vel's installer and its uninstaller. tools/package builds it with
;
;   makensis -DVERSION=1.0.0 -DFILES=<folder of the shipped files> -DOUTFILE=<setup.exe> vel.nsi
;
; A normal start installs for the current user, into the user's programs
; folder, with no administrator rights; an elevated start installs for all
; users, into Program Files. /CurrentUser installs for the current user even
; when elevated, /AllUsers insists on all users. /S is silent, /D=FOLDER (last
; on the command line) picks the folder. Over an earlier installation in the
; same scope it installs into that installation's folder. Neither replaces
; nor removes the files of an installation in use: both ask to close Vel, and
; a silent run ends with exit code 32 instead.
;
; Neither the installer nor the uninstaller touches the settings under
; HKCU\Software\Fenmoor\Vel or any document: a user's work outlives the program.

!ifndef VERSION | FILES | OUTFILE
  !error "Give -DVERSION=x.y.z -DFILES=folder -DOUTFILE=file (see tools/package)"
!endif

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
; The per-user install needs no rights; elevation is the user's choice.
RequestExecutionLevel user

!define PRODUCT "Vel"
; The company of the program's settings key.
!define PUBLISHER "Fenmoor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vel"
!define CLASSES "Software\Classes"
!define PROGID "Vel.Document"
!define UNINSTALLER "uninstall.exe"
; What elevation refused or missing gives as exit code: ERROR_ELEVATION_REQUIRED.
!define EXIT_ELEVATION_REQUIRED 740
; What a file of the installation in use gives: ERROR_SHARING_VIOLATION.
!define EXIT_IN_USE 32

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; A file that cannot be replaced fails the install instead of leaving old
; and new files side by side (CloseVel asks first).
AllowSkipFiles off
BrandingText "${PRODUCT} ${VERSION}"
; No InstallDir: an empty $INSTDIR in .onInit means that /D= gave none.

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright ${U+00A9} 2026 the Vel developers."

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Var Scope       ; "user" or "machine"
Var ScopeText   ; the welcome page's word on it

!define MUI_ICON "${__FILEDIR__}/../src/resources/bitmaps/vel.ico"
!define MUI_UNICON "${__FILEDIR__}/../src/resources/bitmaps/vel.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} $ScopeText$\r$\n$\r$\nClose ${PRODUCT} if it is running, then click Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vel32.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The files that ship, in the installer and in the zip alike.
!macro ForEachFile Action
  !insertmacro ${Action} "vel32.exe"
  !insertmacro ${Action} "vel32.chm"
  !insertmacro ${Action} "velconv.exe"
  !insertmacro ${Action} "velctl.exe"
!macroend

; Elevated means a full administrator token, which is what writing to
; Program Files and HKLM takes (a member of Administrators without
; elevation is refused both). $0: 1 or 0.
!macro IsElevated Prefix
  Function ${Prefix}IsElevated
    Push $1
    Push $2
    StrCpy $0 0
    System::Call 'kernel32::GetCurrentProcess()p.r1'
    System::Call 'advapi32::OpenProcessToken(p r1, i 0x8, *p .r2)i.r1'  ; TOKEN_QUERY
    ${If} $1 <> 0
      ; TokenElevation (20) is a DWORD, non-zero when elevated.
      System::Call 'advapi32::GetTokenInformation(p r2, i 20, *i .r0, i 4, *i .r1)i.r1'
      ${If} $1 = 0
        StrCpy $0 0
      ${ElseIf} $0 <> 0
        StrCpy $0 1
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Pop $2
    Pop $1
  FunctionEnd
!macroend
!insertmacro IsElevated ""
!insertmacro IsElevated "un."

; $0 becomes the first of the installed files in use, unless one was found
; already. A running program's file (vel32.exe, velctl.exe) cannot be
; opened for writing, nor removed or replaced; nor can a file that another
; program holds without letting others write.
!macro FindInUse Name
  ${If} $0 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${Name}"
    ; GENERIC_WRITE, any sharing, OPEN_EXISTING
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${Name}", i 0x40000000, i 7, p 0, i 3, i 0, p 0)i.r1'
    ${If} $1 = -1
      StrCpy $0 "$INSTDIR\${Name}"
    ${Else}
      System::Call 'kernel32::CloseHandle(i r1)'
    ${EndIf}
  ${EndIf}
!macroend

; Before Setup replaces the files and before the uninstaller removes them:
; while one is in use (Vel is running), the user is asked to close Vel and
; retry. Cancel, and a silent run, stop with EXIT_IN_USE before anything
; has changed.
!macro CloseVel Prefix
  Function ${Prefix}CloseVel
    Push $0
    Push $1
    check:
    StrCpy $0 ""
    !insertmacro ForEachFile FindInUse
    ${If} $0 != ""
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running ($0 is in use).$\r$\n$\r$\nClose ${PRODUCT}, then click Retry." /SD IDCANCEL IDRETRY check
      SetErrorLevel ${EXIT_IN_USE}
      Abort
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd
!macroend
!insertmacro CloseVel ""
!insertmacro CloseVel "un."

; The shell's file-type caches learn of the new or removed association.
!macro NotifyShell
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
!macroend

Function .onInit
  ${GetParameters} $R0
  Call IsElevated
  ${If} $0 = 1
    StrCpy $Scope "machine"
  ${Else}
    StrCpy $Scope "user"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $Scope "user"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    ${If} $0 <> 1
      MessageBox MB_OK|MB_ICONSTOP "Installing ${PRODUCT} for all users needs administrator rights: run Setup as an administrator." /SD IDOK
      SetErrorLevel ${EXIT_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    StrCpy $Scope "machine"
  ${EndIf}

  ${If} $Scope == "machine"
    SetShellVarContext all
    StrCpy $ScopeText "for all users of this computer."
  ${Else}
    SetShellVarContext current
    StrCpy $ScopeText "for you only; it needs no administrator rights. To install it for all users, run Setup as an administrator."
  ${EndIf}

  ${If} $INSTDIR == ""
    ; An earlier installation in this scope is upgraded where it is.
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $Scope == "machine"
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${Else}
      GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}  ; FOLDERID_UserProgramFiles
      ${If} $INSTDIR == ""
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
      ${EndIf}
      StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

!macro InstallFile Name
  File "${FILES}/${Name}"
!macroend

; Adds the size of one installed file to $R9 (bytes).
!macro AddSize Name
  FileOpen $0 "$INSTDIR\${Name}" r
  ${IfNot} ${Errors}
    FileSeek $0 0 END $1
    IntOp $R9 $R9 + $1
    FileClose $0
  ${EndIf}
!macroend

Section "${PRODUCT}"
  ; An upgrade replaces nothing of an installation in use.
  Call CloseVel
  SetOutPath "$INSTDIR"
  !insertmacro ForEachFile InstallFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\vel32.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} Help.lnk" "$INSTDIR\vel32.chm"

  ; The file type, in this installation's scope; a Vel installed for the
  ; user writes the same keys at its start, and the uninstaller removes them.
  ; The program's path is quoted: it has spaces under Program Files.
  WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "Vel Document"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\vel32.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\vel32.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\print\command" "" '"$INSTDIR\vel32.exe" -p "%1"'
  ; .vel is taken only when no other program has it, as the program does.
  ReadRegStr $0 HKCR ".vel" ""
  ReadRegStr $1 SHCTX "${CLASSES}\.vel" ""
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    ${If} $1 == ""
      WriteRegStr SHCTX "${CLASSES}\.vel" "" "${PROGID}"
    ${EndIf}
  ${EndIf}
  !insertmacro NotifyShell

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vel32.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In kilobytes, of what was installed: documents kept in the folder do not count.
  StrCpy $R9 0
  ClearErrors
  !insertmacro ForEachFile AddSize
  !insertmacro AddSize "${UNINSTALLER}"
  IntOp $R9 $R9 + 1023
  IntOp $R9 $R9 / 1024
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R9
SectionEnd

Function un.onInit
  ; The scope is the one whose uninstall entry names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $Scope "machine"
    SetShellVarContext all
    Call un.IsElevated
    ${If} $0 <> 1
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is installed for all users of this computer: run its uninstaller as an administrator to remove it." /SD IDOK
      SetErrorLevel ${EXIT_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
  ${Else}
    StrCpy $Scope "user"
    SetShellVarContext current
  ${EndIf}
FunctionEnd

!macro RemoveFile Name
  Delete "$INSTDIR\${Name}"
  ${If} ${FileExists} "$INSTDIR\${Name}"
  ${AndIf} $0 == ""
    StrCpy $0 "$INSTDIR\${Name}"
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.CloseVel
  StrCpy $0 ""
  !insertmacro ForEachFile RemoveFile
  ; A file that stays (Vel started again since the check) keeps the
  ; uninstaller and its entry, so that the uninstall can be run again.
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONSTOP "$0 could not be removed. Close ${PRODUCT}, then uninstall it again." /SD IDOK
    SetErrorLevel ${EXIT_IN_USE}
    Abort
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Not /r: whatever the user keeps in the folder stays, and the folder with it.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} Help.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
  ; .vel is given up only where it is still ours.
  ReadRegStr $0 SHCTX "${CLASSES}\.vel" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\.vel" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${CLASSES}\.vel"
  !insertmacro NotifyShell

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
