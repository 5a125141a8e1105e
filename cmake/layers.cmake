# The layers of src/: one static library per folder, each linking only the layers it sits on.
#
# A folder's headers are included as "folder/name.h". Each folder gets an include root of its
# own in the build tree (build/include/<folder>/, holding a link named <folder> to the folder),
# and a target sees only its own root and the roots of the targets it links. So a layer sees
# its own headers and those of the layers below it, and an include that climbs the layers (or
# reaches sideways, as between job/ and decode/) fails to compile: the build holds the stack.

# quillwave_include_root(TARGET DIR NAME): TARGET and whatever links it include DIR's headers
# as "NAME/...", and no other folder of the tree through this root.
function(quillwave_include_root target dir name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# quillwave_layer(FOLDER [ON LAYER...]), in src/FOLDER/CMakeLists.txt: the library
# quillwave_FOLDER of the folder's .cpp files (a main.cpp is a program, not part of it), on the
# layers named after ON. A subfolder of a layer adds its sources with target_sources.
function(quillwave_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "ON")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(quillwave_${folder} STATIC ${sources})
  quillwave_include_root(quillwave_${folder} ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
  set(sees ${folder})
  foreach(below ${layer_ON})
    if(NOT TARGET quillwave_${below})
      message(FATAL_ERROR "src/${folder}/ sits on ${below}/, which is not a layer below it: add_subdirectory(src/${below}) comes first")
    endif()
    target_link_libraries(quillwave_${folder} PUBLIC quillwave_${below})
    get_property(below_sees GLOBAL PROPERTY QUILLWAVE_LAYER_SEES_${below})
    list(APPEND sees ${below_sees})
  endforeach()
  # What the folder sees, for scripts/check-layers.sh (quillwave_write_layers).
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY QUILLWAVE_LAYER_SEES_${folder} ${sees})
  set_property(GLOBAL APPEND PROPERTY QUILLWAVE_LAYERS ${folder})
endfunction()

# quillwave_write_layers(FILE): a line per layer, bottom first: the folder, then the folders
# it sees. scripts/check-layers.sh holds every file of src/ to it, headers that no source of
# their own layer includes among them.
function(quillwave_write_layers file)
  get_property(layers GLOBAL PROPERTY QUILLWAVE_LAYERS)
  set(lines "")
  foreach(folder ${layers})
    get_property(sees GLOBAL PROPERTY QUILLWAVE_LAYER_SEES_${folder})
    list(JOIN sees " " sees)
    string(APPEND lines "${folder}: ${sees}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${lines}")
endfunction()
