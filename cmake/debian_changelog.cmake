# Writes CHANGELOG.md (Keep a Changelog) in the format of a Debian changelog,
# which a Debian package must carry as /usr/share/doc/NAME/changelog.gz:
# each "## [VERSION] - YYYY-MM-DD" section becomes an entry of that version,
# its lines indented below the entry's heading, its date the trailer's.
#
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DMAINTAINER="name <address>" -P debian_changelog.cmake

# The day of the week of a date (Zeller's congruence), for the trailer's
# RFC 2822 date.
function(debian_date year month day out)
  set(names Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR m "${month}")
  math(EXPR y "${year}")
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} % 100 + (${y} % 100) / 4 + (${y} / 100) / 4 + 5 * (${y} / 100)) % 7")
  list(GET names ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# One list entry per line: the characters that CMake's lists give a meaning
# (";" and the square brackets) stand in for tokens until the line is written.
file(READ "${INPUT}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(result "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## <open>(.+)<close> - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    string(APPEND result "${trailer}")
    string(APPEND result "rookery (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    debian_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(trailer STREQUAL "")
    # The file's own heading and introduction come before the first version.
  elseif(line MATCHES "^### (.*)$")
    string(APPEND result "  <open> ${CMAKE_MATCH_1} <close>\n")
  elseif(line MATCHES "^- (.*)$")
    string(APPEND result "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)$")
    string(APPEND result "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    string(APPEND result "  ${line}\n")
  endif()
endforeach()
string(APPEND result "${trailer}")
string(REPLACE "<semicolon>" ";" result "${result}")
string(REPLACE "<open>" "[" result "${result}")
string(REPLACE "<close>" "]" result "${result}")
string(REGEX REPLACE "\n\n$" "\n" result "${result}")
file(WRITE "${OUTPUT}" "${result}")
