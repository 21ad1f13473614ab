# Copies the sample question files from the folder `from` into the folder `to` without ever
# overwriting or bringing back a user's edit: a sample file is copied when `to` has no file of its
# name and never had one from here, or when the copy there is still exactly what was copied last
# and the sample has changed since. A copy the user edited, a file of their own with a sample's
# name, and a copy they deleted are left alone. The file `record` remembers what was copied, one
# line per file: the name, a tab, the SHA-256 of the copy.
#
#   cmake -D from=SAMPLES -D to=FOLDER -D record=FILE -P copy_samples.cmake

cmake_minimum_required(VERSION 3.25)

foreach(variable from to record)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "copy_samples.cmake: -D ${variable}=... is missing")
  endif()
endforeach()

set(copied)
if(EXISTS "${record}")
  file(STRINGS "${record}" lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 hash)
    set("copied_${name}" "${hash}")
    list(APPEND copied "${name}")
  endforeach()
endif()

file(MAKE_DIRECTORY "${to}")
file(GLOB samples RELATIVE "${from}" "${from}/*")
set(new_record "")
foreach(name IN LISTS samples)
  file(SHA256 "${from}/${name}" sample_hash)
  set(target "${to}/${name}")
  set(recorded "${copied_${name}}")
  set(kept "${recorded}")
  if(EXISTS "${target}")
    file(SHA256 "${target}" target_hash)
    if(target_hash STREQUAL sample_hash)
      set(kept "${sample_hash}")
    elseif(target_hash STREQUAL recorded)
      # Still the copy of an older sample: take the new one.
      file(COPY_FILE "${from}/${name}" "${target}")
      set(kept "${sample_hash}")
    endif()
  elseif(NOT name IN_LIST copied)
    file(COPY_FILE "${from}/${name}" "${target}")
    set(kept "${sample_hash}")
  endif()
  if(NOT kept STREQUAL "")
    string(APPEND new_record "${name}\t${kept}\n")
  endif()
endforeach()
file(WRITE "${record}" "${new_record}")
