; The installer of the quiz for Windows. It installs for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Quiz: quiz.exe, the authors' quiz-check.exe and
; quiz-import.exe, README.txt, LICENSE.txt and the sample questions in 文本, with a Start-menu
; folder (the quiz, its question folder and the check of its questions) and an
; uninstaller listed under HKCU's Uninstall key. The uninstaller removes only what was installed:
; the teacher's own question files, and samples the teacher edited, stay with their folder.
;
; make_packages.py builds it with makensis -INPUTCHARSET UTF8 and these definitions:
;   VERSION      the version, like 1.0.0
;   STAGE        the staged files of the portable zip (the three programs, README.txt,
;                LICENSE.txt, 文本)
;   SAMPLES      a file with one REMOVE_UNEDITED_SAMPLE line per sample question file
;   SAMPLE_TIME_HIGH, SAMPLE_TIME_LOW
;                the Windows file time that every shipped file carries, its two halves as
;                GetFileTime gives them
;   ICON         the quiz's icon
;   OUTFILE      the installer to write

Unicode true
; A 32-bit installer, so that it starts on 32-bit Windows too.
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiz"
!define MENU_FOLDER "$SMPROGRAMS\答题"

Name "答题 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quiz"
; A reinstall or an update goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quiz.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}/quiz.exe"
  File "${STAGE}/quiz-check.exe"
  File "${STAGE}/quiz-import.exe"
  File "${STAGE}/README.txt"
  File "${STAGE}/LICENSE.txt"
  ; A sample goes in only where the question folder has no file of its name: a reinstall or an
  ; update never overwrites a teacher's edit.
  SetOutPath "$INSTDIR\文本"
  SetOverwrite off
  File "${STAGE}/文本/*.txt"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcuts start in the install folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\答题.lnk" "$INSTDIR\quiz.exe"
  CreateShortcut "${MENU_FOLDER}\题目文件夹.lnk" "$INSTDIR\文本"
  ; quiz-check without arguments checks the 文本 folder beside it; its console is its own, so it
  ; waits for a key before the window closes, and offers to fix what it can.
  CreateShortcut "${MENU_FOLDER}\检查题目文件.lnk" "$INSTDIR\quiz-check.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "答题"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "The quiz developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\quiz.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Var time_high
Var time_low

; Removes the sample file NAME from the question folder while it still carries the time it was
; shipped with; a sample the teacher edited carries the time of the edit and stays. The time is
; read with NSIS's own GetFileTime: the same uninstaller reading it with FileFunc's GetTime, which
; calls Windows through the System plug-in, crashed under Wine 10.
!macro REMOVE_UNEDITED_SAMPLE NAME
  ClearErrors
  GetFileTime "$INSTDIR\文本\${NAME}" $time_high $time_low
  ${IfNot} ${Errors}
  ${AndIf} $time_high = ${SAMPLE_TIME_HIGH}
  ${AndIf} $time_low = ${SAMPLE_TIME_LOW}
    Delete "$INSTDIR\文本\${NAME}"
  ${EndIf}
!macroend

Section Uninstall
  Delete "$INSTDIR\quiz.exe"
  Delete "$INSTDIR\quiz-check.exe"
  Delete "$INSTDIR\quiz-import.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  !include "${SAMPLES}"
  ; Each folder goes only when nothing else is left in it.
  RMDir "$INSTDIR\文本"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\答题.lnk"
  Delete "${MENU_FOLDER}\题目文件夹.lnk"
  Delete "${MENU_FOLDER}\检查题目文件.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
