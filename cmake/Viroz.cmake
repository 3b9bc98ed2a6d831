# Shared build settings and helpers for every Viroz target.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# ccache: keyed on paths relative to the source root, so that a new build tree of the same folder
# hits the compilations of earlier ones. A clone in another folder hits little: the unity batches
# that CMake writes name their sources by absolute path, and the tests' precompiled header is
# named so too. Depend mode keys a
# compilation on the headers the compiler reports rather than on its preprocessed text: ccache
# then does not run the preprocessor, which cost a build with an empty cache a quarter more time.
# Sources compiled with a precompiled header (the tests) are the exception: ccache leaves depend
# mode for them and preprocesses each.
find_program(VIROZ_CCACHE ccache)
if(VIROZ_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_DEPEND=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VIROZ_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# lld links the many test executables several times faster than the default linker.
option(VIROZ_LLD "Link with lld when it is installed" ON)
if(VIROZ_LLD)
  find_program(VIROZ_LLD_PATH ld.lld)
  if(VIROZ_LLD_PATH)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter
                    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
if(VIROZ_WERROR)
  add_compile_options(-Werror)
endif()

# How the tests' sanitizer allocator treats freed memory. It keeps freed pages rather than
# returning them (fewer page faults and TLB flushes), and holds the last 64 MB of freed blocks
# poisoned instead of its default 256: a use after free is still caught while the block is among
# the last 64 MB freed, and a test spends a fifth less CPU time recycling and faulting in fresh pages.
set(VIROZ_TEST_ASAN_OPTIONS "allocator_release_to_os_interval_ms=-1:quarantine_size_mb=64")

if(VIROZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The codec's per-field steps are forced inline for speed; instrumented, that halves how fast
  # the record codecs compile, and this build is for checking.
  add_compile_definitions(QUELT_NO_FORCED_INLINE)
endif()

add_compile_definitions(QT_USE_QSTRINGBUILDER
                        QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

# Each source whose header declares Qt object classes includes that header's moc output at its end
# (#include "moc_<name>.cpp"), so that its unity batch compiles the output with the headers it has
# already parsed; left to AUTOMOC, the outputs of every header of a target go into one
# mocs_compilation.cpp, which parses all of them again. Warns about a header left out.
function(viroz_check_moc_includes)
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(included "")
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^#include \"moc_[A-Za-z0-9_]+\\.cpp\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"moc_([A-Za-z0-9_]+)\\.cpp\".*" "\\1" name "${line}")
      list(APPEND included ${name})
    endforeach()
  endforeach()
  foreach(header ${headers})
    file(STRINGS ${header} qt REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
    get_filename_component(name ${header} NAME_WE)
    if(qt AND NOT name IN_LIST included)
      message(WARNING "${header} declares Qt object classes: end ${name}.cpp with "
                      "#include \"moc_${name}.cpp\"")
    endif()
  endforeach()
endfunction()

# viroz_use_project_automoc(<dir>): every target of dir and its subdirectories that AUTOMOC runs
# moc for runs it through cmake/automoc.sh.in, which leaves out the include directories other
# than this project's and Qt's. Call it once all targets exist.
function(viroz_use_project_automoc dir)
  if(NOT VIROZ_AUTOMOC_WRAPPER)
    get_target_property(VIROZ_MOC Qt5::moc IMPORTED_LOCATION)
    list(GET Qt5Core_INCLUDE_DIRS 0 VIROZ_QT_INCLUDES)
    string(REGEX REPLACE "/+$" "" VIROZ_QT_INCLUDES "${VIROZ_QT_INCLUDES}")
    set(VIROZ_QT_MKSPECS "")
    foreach(include ${Qt5Core_INCLUDE_DIRS})
      if(include MATCHES "/mkspecs/")
        get_filename_component(VIROZ_QT_MKSPECS ${include} DIRECTORY)
      endif()
    endforeach()
    set(VIROZ_AUTOMOC_WRAPPER ${PROJECT_BINARY_DIR}/automoc.sh)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/automoc.sh.in ${VIROZ_AUTOMOC_WRAPPER} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${VIROZ_AUTOMOC_WRAPPER})
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    viroz_use_project_automoc(${subdirectory})
  endforeach()
endfunction()

# viroz_library(<name> [LIBS ...]): a library of every .cpp in the calling folder, whose public
# include root is src/ (headers are included as "tars/basestream.h"). Static, unless
# BUILD_SHARED_LIBS is set, as the test tree does so that each test links only itself.
function(viroz_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(scope PUBLIC)
  if(sources)
    add_library(viroz_${name} ${sources})
  else()
    # Header-only so far.
    add_library(viroz_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(viroz::${name} ALIAS viroz_${name})
  target_include_directories(viroz_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(viroz_${name} ${scope} ${ARG_LIBS})
  viroz_check_moc_includes()
endfunction()

# Most of a test source's compile time went into parsing the standard library's and Qt's
# headers again for every test. Tests compiled with the same definitions and options (those of
# the libraries they link) share one precompiled header of them: a handful for all the folders.
option(VIROZ_TEST_PCH "Tests compiled alike share a precompiled header of Qt and the standard library" ON)

# viroz_usage_key(<out> <targets>...): the compile definitions and options that linking the
# targets gives a source, sorted, with those of everything they link in turn: what a precompiled
# header has to agree with.
function(viroz_usage_key out)
  set(seen "")
  set(key "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    # An imported target of another folder (a pkg-config package) is out of sight here: its name
    # stands for its flags.
    if(NOT TARGET ${item})
      if(item MATCHES "::")
        list(APPEND key ${item})
      endif()
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(values ${item} ${property})
      if(values)
        list(APPEND key ${values})
      endif()
    endforeach()
    get_target_property(linked ${item} INTERFACE_LINK_LIBRARIES)
    if(linked)
      # A static library's private dependencies come as $<LINK_ONLY:...>: they give no flags.
      list(FILTER linked EXCLUDE REGEX "^\\$<LINK_ONLY:")
      list(APPEND queue ${linked})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES key)
  list(SORT key)
  string(MD5 digest "${key}")
  set(${out} ${digest} PARENT_SCOPE)
endfunction()

# The longest tests of a folder, each with about the seconds it takes on two loaded cores under the
# sanitizers: ctest starts them first where it has kept no times of its own yet (a fresh clone),
# rather than in the order the folders come (the server's and the application's last), so that the
# run does not end on them alone. Call after viroz_tests(), in the tests' folder.
function(viroz_test_costs)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name seconds)
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endwhile()
endfunction()

# viroz_tests([FOLDER <name>] LIBS ...): one QtTest executable, and one ctest test, per tst_*.cpp
# in the calling folder, named after the folder (or FOLDER, as "server/wire": the tests of a
# library's folder keep the name of the tree they belong to). The tests run headless.
function(viroz_tests)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  endif()
  string(REPLACE "/" "_" prefix ${folder})
  viroz_usage_key(usage ${ARG_LIBS} viroz::testcommon Qt5::Test)
  get_property(pch_owner GLOBAL PROPERTY VIROZ_TEST_PCH_${usage})
  foreach(source ${tests})
    get_filename_component(base ${source} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${source})
    # One source each: a unity batch would only wrap it.
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
    # A test's Qt object classes are in its source, which includes their moc output at its end
    # ("tst_<name>.moc"): moc runs on that one file. AUTOMOC cost a scan and a compiler run per
    # test, then a compile of its empty mocs_compilation.cpp, and held each test's moc until the
    # libraries it links were built. moc reads the project's headers, for their macros, and not
    # Qt's: a test's classes make the same output without them, in a tenth of the time.
    set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    set(moc_out ${moc_dir}/${base}.moc)
    set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    add_custom_command(
      OUTPUT ${moc_out}
      COMMAND Qt5::moc "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
              -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tests
              --output-dep-file --dep-file-path ${moc_out}.d ${source} -o ${moc_out}
      DEPENDS ${source} Qt5::moc
      DEPFILE ${moc_out}.d
      COMMENT "moc ${folder}/${base}.cpp"
      COMMAND_EXPAND_LISTS VERBATIM)
    target_sources(${target} PRIVATE ${moc_out})
    target_include_directories(${target} PRIVATE ${moc_dir})
    # A test's own code is glue around the libraries it tests, which keep their optimisation;
    # optimising it would take most of its compile time and save the run next to nothing.
    target_compile_options(${target} PRIVATE -O0)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} viroz::testcommon Qt5::Test)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The first test of its usage key builds the header, the others reuse it: nothing in this
    # loop may give one test compile flags that the others lack.
    if(VIROZ_TEST_PCH)
      if(pch_owner)
        target_precompile_headers(${target} REUSE_FROM ${pch_owner})
      else()
        target_precompile_headers(${target} PRIVATE
                                  $<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/tests/common/testpch.h>)
        set(pch_owner ${target})
        set_property(GLOBAL PROPERTY VIROZ_TEST_PCH_${usage} ${target})
      endif()
    endif()
    add_test(NAME ${folder}/${base} COMMAND ${target})
    # A test takes two minutes at most under the sanitizers on a machine to itself, and a few
    # times that beside other work: ctest's limit and QTest's watchdog of a test function (five
    # minutes of its own) stop only a test that has hung, on a machine ten times slower too.
    set_tests_properties(${folder}/${base} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VIROZ_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:${VIROZ_TEST_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1;QTEST_FUNCTION_TIMEOUT=1200000"
      TIMEOUT 1200)
  endforeach()
endfunction()
