# SPDX-License-Identifier: MIT
# cmake/form1ui.cmake, the build step that reads ui/tform1.ui for the
# Windows window, on small .ui files: texts as Designer writes them come out
# as the same characters, and whatever the Windows window would not follow
# stops it with a message that names it.
#
#   cmake -DGENERATOR=cmake/form1ui.cmake -DSCRATCH=FOLDER -P form1ui-test.cmake
if(NOT GENERATOR OR NOT SCRATCH)
  message(FATAL_ERROR "usage: cmake -DGENERATOR=form1ui.cmake -DSCRATCH=FOLDER -P form1ui-test.cmake")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(failures 0)

# A .ui file of one window with `controls` (widgets' XML) inside it, `own`
# (properties' XML) its own beside its title, and `tabstops` (names).
set(placed "  <property name=\"geometry\">\n   <rect>\n    <x>470</x>\n    <y>289</y>\n    <width>374</width>\n    <height>119</height>\n   </rect>\n  </property>\n")
function(write_ui path own controls tabstops)
  set(stops "")
  foreach(name IN LISTS tabstops)
    string(APPEND stops "  <tabstop>${name}</tabstop>\n")
  endforeach()
  file(WRITE "${path}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<ui version=\"4.0\">
 <class>TForm1</class>
 <widget class=\"TForm1\" name=\"Form1\">
  <property name=\"windowTitle\">
   <string>Form1</string>
  </property>
${own}${controls} </widget>
 <tabstops>
${stops} </tabstops>
</ui>
")
endfunction()

function(control out class name properties)
  set(${out} "  <widget class=\"${class}\" name=\"${name}\">
   <property name=\"geometry\">
    <rect>
     <x>8</x>
     <y>8</y>
     <width>201</width>
     <height>21</height>
    </rect>
   </property>
${properties}  </widget>
" PARENT_SCOPE)
endfunction()

function(text_property out name text)
  set(${out} "   <property name=\"${name}\">\n    <string>${text}</string>\n   </property>\n" PARENT_SCOPE)
endfunction()

function(run case ui)
  execute_process(COMMAND ${CMAKE_COMMAND} -DUI=${ui} -DOUTPUT=${SCRATCH}/${case}.h -P ${GENERATOR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}") # CMake wraps its messages
  set(code "${code}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(failed case message)
  message(SEND_ERROR "${case}: ${message}")
  math(EXPR count "${failures} + 1")
  set(failures ${count} PARENT_SCOPE)
endfunction()

# -- Texts: the XML's escapes undone, the C++ literal's made. Designer
# writes "&", "<" and ">" escaped, a quote either way, other characters as
# themselves or by number.
text_property(text text "a &amp;lt; &amp; b&lt;c&gt; &quot;d\" 'e&apos; \\n &#233;&#x1F600;")
control(edit QLineEdit Edit1 "${text}")
control(empty QLineEdit Edit2 "   <property name=\"text\">\n    <string/>\n   </property>\n")
control(plain QPushButton Button1 "")
write_ui(${SCRATCH}/texts.ui "${placed}" "${edit}${empty}${plain}" "Edit1;Edit2;Button1")
run(texts ${SCRATCH}/texts.ui)
if(NOT code EQUAL 0)
  failed(texts "it failed: ${output}")
else()
  file(READ ${SCRATCH}/texts.h header)
  foreach(expected
      "inline constexpr Window kWindow = {470, 289, 374, 119};"
      "inline constexpr const wchar_t *kCaption = L\"Form1\";"
      "{L\"Edit1\", \"QLineEdit\", 8, 8, 201, 21, L\"a &lt; & b<c> \\\"d\\\" 'e' \\\\n \\U000000E9\\U0001F600\", true,"
      "{L\"Edit2\", \"QLineEdit\", 8, 8, 201, 21, L\"\", true,"
      "{L\"Button1\", \"QPushButton\", 8, 8, 201, 21, nullptr, true, false,")
    string(FIND "${header}" "${expected}" at)
    if(at LESS 0)
      failed(texts "no line ${expected} in:\n${header}")
    endif()
  endforeach()
endif()

# -- What the Windows window would not follow: each stops the step, with
# the words that say why.
control(edit1 QLineEdit Edit1 "")
control(edit2 QLineEdit Edit2 "")
# Any property it does not read, of a kind it reads.
control(limited QLineEdit Edit1 "   <property name=\"readOnly\">\n    <bool>true</bool>\n   </property>\n")
string(REGEX REPLACE "   <property name=\"geometry\">.*</property>\n" "" placeless "${edit1}")
set(nested "  <widget class=\"QGroupBox\" name=\"Box\">\n   <property name=\"geometry\">\n    <rect><x>0</x><y>0</y><width>9</width><height>9</height></rect>\n   </property>\n${edit1}  </widget>\n")
set(layout "  <layout class=\"QHBoxLayout\" name=\"row\">\n   <item>\n${edit1}   </item>\n  </layout>\n")
text_property(tooltip toolTip "tip")
control(twice QLineEdit Edit1 "${tooltip}${tooltip}")
set(fontProperty "   <property name=\"font\">\n    <font><pointsize>8</pointsize></font>\n   </property>\n")
control(fonted QLineEdit Edit1 "${fontProperty}")
foreach(row
    "unknown_property|${limited}|Edit1|Edit1's readOnly is not read by the Windows window"
    "property_of_the_window|${edit1}|Edit1|the window's toolTip is not read by the Windows window|${placed}${tooltip}"
    "window_without_geometry|${edit1}|Edit1|the window has no geometry|-"
    "no_geometry|${placeless}|Edit1|Edit1 has no geometry"
    "nested|${nested}|Box,Edit1|Box holds a control, which the Windows window does not follow"
    "layout|${layout}|Edit1|a layout, which the Windows window does not follow"
    "twice|${twice}|Edit1|Edit1 has toolTip twice"
    "kind|${fonted}|Edit1|Edit1's font is of a kind the Windows window does not read"
    "missing_tab_stop|${edit1}${edit2}|Edit1|the tab order (Edit1) does not hold every control (Edit1, Edit2) once"
    "extra_tab_stop|${edit1}|Edit1,Edit3|the tab order (Edit1, Edit3) does not hold every control (Edit1) once")
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 case)
  list(GET fields 1 controls)
  list(GET fields 2 tabstops)
  list(GET fields 3 expected)
  list(LENGTH fields length)
  set(own "${placed}")
  if(length GREATER 4)
    list(GET fields 4 own)
    if(own STREQUAL "-")
      set(own "")
    endif()
  endif()
  string(REPLACE "," ";" tabstops "${tabstops}")
  write_ui(${SCRATCH}/${case}.ui "${own}" "${controls}" "${tabstops}")
  run(${case} ${SCRATCH}/${case}.ui)
  if(code EQUAL 0)
    failed(${case} "it was accepted")
  elseif(NOT output MATCHES "${case}\\.ui: ")
    failed(${case} "the message does not name the file: ${output}")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at LESS 0)
      failed(${case} "no \"${expected}\" in: ${output}")
    endif()
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failed")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "every case passed")
