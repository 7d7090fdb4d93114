; SPDX-License-Identifier: MIT
; What lanwake's installer adds to the script CPack writes: an upgrade in
; place, a complete entry in Apps & features, and a version resource of its
; own. Included at the top of that script; packaging/windows/CMakeLists.txt
; defines LANWAKE_VERSION, LANWAKE_VERSION_QUAD, LANWAKE_PUBLISHER,
; LANWAKE_UNINSTALL_KEY and LANWAKE_VENDOR_KEY first.

!include FileFunc.nsh

; The installer stores the time of each file it carries, and sets it on the
; file it installs. lanwake's own files have the release's time
; (packaging/cpack-reproducible.cmake), but what CPack and NSIS add (the
; options page's .ini, written as cpack runs; NSIS's plug-ins) would bring
; the time they were made: those go without one. The section that installs
; lanwake's files turns this on around them (LanwakeDatedFiles).
SetDateSave off

; An installed lanwake is upgraded where it is: its folder, as the last
; install stored it, is the folder the wizard offers (and a silent install
; takes). /D= still chooses any other.
InstallDirRegKey HKLM "${LANWAKE_VENDOR_KEY}" ""

; The installer's own version resource, so that Windows shows what it is.
VIProductVersion "${LANWAKE_VERSION_QUAD}"
VIFileVersion "${LANWAKE_VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "lanwake"
VIAddVersionKey /LANG=1033 "ProductVersion" "${LANWAKE_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "lanwake ${LANWAKE_VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${LANWAKE_VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${LANWAKE_PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${LANWAKE_PUBLISHER}"

; First thing once the user has confirmed the install. Installing over the
; installed lanwake needs nothing here: its files are replaced, its entry
; and shortcuts rewritten, and nothing is taken away before the new ones are
; in place, so that cancelling the wizard at any page leaves it as it was.
; Only where the user chose another folder for the upgrade does the old
; install go, by its own uninstaller, so that no copy stays behind without
; an entry in Apps & features.
!macro LanwakeLeaveOtherFolder
  ReadRegStr $R0 HKLM "${LANWAKE_VENDOR_KEY}" ""
  StrCmp $R0 "" lanwake_other_folder_done
  ; The same folder, written with or without a closing "\" (StrCmp
  ; ignores case, as Windows' paths do).
  StrCpy $R1 $INSTDIR
  StrCpy $R2 $R0 1 -1
  StrCmp $R2 "\" 0 +2
    StrCpy $R0 $R0 -1
  StrCpy $R2 $R1 1 -1
  StrCmp $R2 "\" 0 +2
    StrCpy $R1 $R1 -1
  StrCmp $R0 $R1 lanwake_other_folder_done
  IfFileExists "$R0\Uninstall.exe" 0 lanwake_other_folder_done
  DetailPrint "Removing lanwake from $R0"
  ; _?= runs the uninstaller in place and waits for it; it cannot remove
  ; itself then, so that and the folder go here.
  ExecWait '"$R0\Uninstall.exe" /S _?=$R0'
  Delete "$R0\Uninstall.exe"
  RMDir "$R0"
  lanwake_other_folder_done:
!macroend

; Around the section's File commands: on before, off again after.
!macro LanwakeDatedFiles state
  SetDateSave ${state}
!macroend

; Last in the install: what CPack's entry lacks, and NoModify and NoRepair
; as the numbers Windows reads (CPack writes them as text).
!macro LanwakeCompleteUninstallKey
  WriteRegStr SHCTX "${LANWAKE_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${LANWAKE_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${LANWAKE_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${LANWAKE_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${LANWAKE_UNINSTALL_KEY}" "EstimatedSize" $0
!macroend
