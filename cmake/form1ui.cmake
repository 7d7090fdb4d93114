# SPDX-License-Identifier: MIT
# Build step: turns ui/tform1.ui, the Qt window's Designer description, into
# a C++ header, so that Form1 is described once: the Qt window takes its
# place and size from it (uic reads the rest), the Windows window all of it.
# Run by CMake on the build machine, whatever the target:
#
#   cmake -DUI=ui/tform1.ui -DOUTPUT=form1ui.h -P cmake/form1ui.cmake
#
# The header holds
#
#   namespace form1ui {
#   struct Window {...}; struct Control {...};
#   inline constexpr Window kWindow = {...};
#   inline constexpr const wchar_t *kCaption = L"...";
#   inline constexpr Control kControls[] = {...}; // in tab order
#   }
#
# with the window's place and outer size, and each control's object name,
# Qt class, place, text, first states and what screen readers read of it.
# What only Windows has (window classes, styles, control ids) is in
# win/form1layout.h, keyed by the Qt class and the object name. The file is
# read as Designer writes it: one window with a geometry, its controls
# directly inside it (no layouts), each with a geometry. Anything else it
# holds stops the build here, naming it, rather than leave the Windows window
# different from the Qt one without a word.
cmake_minimum_required(VERSION 3.25)
if(NOT UI OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DUI=tform1.ui -DOUTPUT=form1ui.h -P form1ui.cmake")
endif()
file(READ "${UI}" ui)

function(fail message)
  message(FATAL_ERROR "${UI}: ${message}")
endfunction()

# The text of an XML element's content as a C++ wide string literal.
function(wide_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\\\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  # Characters written by number, decimal or hexadecimal, one at a time (a
  # list of them would split at their ";").
  while(text MATCHES "&#(x?)([0-9a-fA-F]+);")
    set(reference "${CMAKE_MATCH_0}")
    if(reference MATCHES "^&#x([0-9a-fA-F]+);$")
      set(digits "0x${CMAKE_MATCH_1}")
    elseif(reference MATCHES "^&#([0-9]+);$")
      set(digits "${CMAKE_MATCH_1}")
    else()
      fail("no such character: ${reference}")
    endif()
    math(EXPR code "${digits}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${code}" 2 -1 code)
    string(TOUPPER "${code}" code)
    string(LENGTH "${code}" length)
    if(length GREATER 6)
      fail("no such character: ${reference}")
    endif()
    math(EXPR padding "8 - ${length}")
    string(REPEAT "0" ${padding} zeros)
    string(REPLACE "${reference}" "\\U${zeros}${code}" text "${text}")
  endwhile()
  # Last, so that "&amp;lt;" stays "&lt;".
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "L\"${text}\"" PARENT_SCOPE)
endfunction()

# The properties of one widget, from `block`, its XML up to its first child
# or its end: each as <name>_<property> in the caller, and the list of
# property names as <name>_properties.
function(read_properties name block)
  set(properties)
  string(REGEX MATCHALL "<property name=\"[A-Za-z]+\"[^>]*>" openings "${block}")
  foreach(opening IN LISTS openings)
    string(REGEX REPLACE "^<property name=\"([A-Za-z]+)\".*" "\\1" property "${opening}")
    if(property IN_LIST properties)
      fail("${name} has ${property} twice")
    endif()
    list(APPEND properties ${property})
    string(FIND "${block}" "${opening}" start)
    string(SUBSTRING "${block}" ${start} -1 rest)
    string(FIND "${rest}" "</property>" end)
    if(end LESS 0)
      fail("${name}'s ${property} does not end")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} value)
    if(value MATCHES "<rect>[ \t\r\n]*<x>(-?[0-9]+)</x>[ \t\r\n]*<y>(-?[0-9]+)</y>[ \t\r\n]*<width>([0-9]+)</width>[ \t\r\n]*<height>([0-9]+)</height>[ \t\r\n]*</rect>")
      set(value "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
    elseif(value MATCHES "<string[^>/]*>([^<]*)</string>")
      wide_literal(value "${CMAKE_MATCH_1}")
    elseif(value MATCHES "<string[^>]*/>")
      set(value "L\"\"")
    elseif(value MATCHES "<bool>(true|false)</bool>")
      set(value "${CMAKE_MATCH_1}")
    else()
      fail("${name}'s ${property} is of a kind the Windows window does not read")
    endif()
    set(${name}_${property} "${value}" PARENT_SCOPE)
  endforeach()
  set(${name}_properties "${properties}" PARENT_SCOPE)
endfunction()

# The window: the first widget, and its own properties before its first
# control.
if(NOT ui MATCHES "<widget class=\"([A-Za-z0-9_]+)\" name=\"([A-Za-z0-9_]+)\">")
  fail("no window")
endif()
set(form "${CMAKE_MATCH_2}")
string(FIND "${ui}" "${CMAKE_MATCH_0}" start)
string(LENGTH "${CMAKE_MATCH_0}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${ui}" ${start} -1 body)
string(FIND "${body}" "<widget " first)
string(SUBSTRING "${body}" 0 ${first} own)
read_properties(${form} "${own}")
foreach(property IN LISTS ${form}_properties)
  if(NOT property MATCHES "^(geometry|windowTitle)$")
    fail("the window's ${property} is not read by the Windows window")
  endif()
endforeach()
foreach(property geometry windowTitle)
  if(NOT DEFINED ${form}_${property})
    fail("the window has no ${property}")
  endif()
endforeach()

# The controls, each up to its end: none may hold another, or be a layout.
if(body MATCHES "<layout ")
  fail("a layout, which the Windows window does not follow")
endif()
set(controls)
string(SUBSTRING "${body}" ${first} -1 rest)
while(rest MATCHES "^<widget class=\"([A-Za-z0-9_]+)\" name=\"([A-Za-z0-9_]+)\">")
  set(name "${CMAKE_MATCH_2}")
  set(${name}_class "${CMAKE_MATCH_1}")
  string(LENGTH "${CMAKE_MATCH_0}" length)
  string(SUBSTRING "${rest}" ${length} -1 rest)
  string(FIND "${rest}" "</widget>" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  if(block MATCHES "<widget ")
    fail("${name} holds a control, which the Windows window does not follow")
  endif()
  read_properties(${name} "${block}")
  foreach(property IN LISTS ${name}_properties)
    if(NOT property MATCHES "^(geometry|text|enabled|checked|autoDefault|accessibleName|accessibleDescription)$")
      fail("${name}'s ${property} is not read by the Windows window")
    endif()
  endforeach()
  if(NOT DEFINED ${name}_geometry)
    fail("${name} has no geometry")
  endif()
  list(APPEND controls ${name})
  math(EXPR end "${end} + 9") # </widget>
  string(SUBSTRING "${rest}" ${end} -1 rest)
  string(STRIP "${rest}" rest)
endwhile()
if(NOT rest MATCHES "^</widget>")
  fail("what follows the controls is not the window's end")
endif()

# The tab order, which is also the order the Windows window makes them in.
string(REGEX MATCHALL "<tabstop>[A-Za-z0-9_]+</tabstop>" tabstops "${ui}")
list(TRANSFORM tabstops REPLACE "</?tabstop>" "")
set(sorted_controls ${controls})
set(sorted_tabstops ${tabstops})
list(SORT sorted_controls)
list(SORT sorted_tabstops)
if(NOT sorted_controls STREQUAL sorted_tabstops)
  string(REPLACE ";" ", " tab_order "${tabstops}")
  string(REPLACE ";" ", " named "${controls}")
  fail("the tab order (${tab_order}) does not hold every control (${named}) once")
endif()

function(property_or out name property default)
  if(DEFINED ${name}_${property})
    set(${out} "${${name}_${property}}" PARENT_SCOPE)
  else()
    set(${out} "${default}" PARENT_SCOPE)
  endif()
endfunction()

set(entries)
foreach(name IN LISTS tabstops)
  property_or(text ${name} text nullptr)
  property_or(enabled ${name} enabled true)
  property_or(checked ${name} checked false)
  property_or(autoDefault ${name} autoDefault false)
  property_or(accessibleName ${name} accessibleName nullptr)
  property_or(accessibleDescription ${name} accessibleDescription nullptr)
  string(APPEND entries "    {L\"${name}\", \"${${name}_class}\", ${${name}_geometry}, ${text}, ${enabled}, ${checked},\n"
                        "     ${autoDefault}, ${accessibleName}, ${accessibleDescription}},\n")
endforeach()

string(CONFIGURE
"// Generated by cmake/form1ui.cmake from ui/tform1.ui: do not edit.
#pragma once

namespace form1ui {

// The window's place, and its outer size: frame and caption included.
struct Window {
    int left, top, width, height;
};

struct Control {
    const wchar_t *name; // the object name
    const char *qtClass;
    int left, top, width, height; // within the window's client area, at 96 DPI
    const wchar_t *text;          // or nullptr: none
    bool enabled, checked, autoDefault;
    const wchar_t *accessibleName;        // or nullptr: none
    const wchar_t *accessibleDescription; // or nullptr: none
};

inline constexpr Window kWindow = {@${form}_geometry@};
inline constexpr const wchar_t *kCaption = @${form}_windowTitle@;

// In tab order.
inline constexpr Control kControls[] = {
@entries@};

} // namespace form1ui
" header @ONLY)
file(WRITE "${OUTPUT}" "${header}")
