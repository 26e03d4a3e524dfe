# The web build (emcmake cmake ... -DBUSGAME_WEB_LIBS=<prefix from scripts/web-libs>):
# the same sources as the native build compiled to WebAssembly, with the web's
# differences in app/web/ (the browser's main loop, page opener, progress
# kept in IndexedDB, the page itself, and the compatibility headers for
# emscripten's C++ library).
# Two programs come out of one set of objects:
#   busgame.js + .wasm           the command line under node (`node busgame.js run ...`),
#                                reading and writing the real file system
#   web/busgame.js + .wasm/.data the window in a browser page (WebGL 2), content,
#                                fonts and sound clips packed beside it
# scripts/web builds and serves this; nothing here touches the native build.
if(NOT BUSGAME_WEB_LIBS OR NOT EXISTS "${BUSGAME_WEB_LIBS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "BUSGAME_WEB_LIBS must name the library prefix that scripts/web-libs prints")
endif()
set(web_libs ${BUSGAME_WEB_LIBS})
set(web_dir ${CMAKE_SOURCE_DIR}/app/web)

# Header-only Debian libraries come from the system's headers, each through a
# link of its own (the whole of /usr/include would bring glibc's headers in).
set(system_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${system_headers})
foreach(dir nlohmann rapidjson glm)
  file(CREATE_LINK /usr/include/${dir} ${system_headers}/${dir} SYMBOLIC)
endforeach()
file(CREATE_LINK /usr/include/stb/stb_image_write.h ${system_headers}/stb_image_write.h SYMBOLIC)

# emscripten's clang warns where g++ does not; the native build keeps the warnings.
# Tail calls: a sequence awaiting another hands over to it directly (symmetric
# transfer), which clang builds for WebAssembly only with them (node 20 and
# chromium run them).
add_compile_options(-Wall -Wextra -Wno-unused-command-line-argument -Wno-deprecated-experimental-coroutine -fexceptions
  -mtail-call "SHELL:-include ${web_dir}/compat/web_posix.h")
add_link_options(-mtail-call -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=5242880)
include_directories(SYSTEM ${web_dir}/compat ${system_headers})

# Sources compile in batches, one translation unit for each (a unity build):
# emcc spends most of a file's time on the same standard and library headers,
# so batches take about a quarter of the compile time. A file whose
# file-local names clash with another file's ("redefinition of ...") is listed
# here and compiles on its own.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/app/bot/menu_driver.cpp ${CMAKE_SOURCE_DIR}/app/bot/route_driver.cpp
  ${CMAKE_SOURCE_DIR}/app/bot/stunt_driver.cpp ${CMAKE_SOURCE_DIR}/app/window/models/props_course.cpp
  ${CMAKE_SOURCE_DIR}/app/window/models/model.cpp
  # each mode's own gm() (the route's in route/stop_sequences.cpp)
  ${CMAKE_SOURCE_DIR}/src/challenge/check_point_manager1.cpp ${CMAKE_SOURCE_DIR}/src/stunt/check_point_manager2.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

find_package(Threads REQUIRED)
add_library(web_bullet INTERFACE)
target_include_directories(web_bullet INTERFACE ${web_libs}/include/bullet)
target_link_libraries(web_bullet INTERFACE ${web_libs}/lib/libBulletDynamics.a ${web_libs}/lib/libBulletCollision.a
  ${web_libs}/lib/libLinearMath.a)

file(GLOB_RECURSE BUSGAME_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
# The desktop's way to open a page (a helper program) gives way to the browser's.
list(FILTER BUSGAME_LIB_SOURCES EXCLUDE REGEX "/src/platform/app/(browser_opener|process_launch)\\.cpp$")
list(APPEND BUSGAME_LIB_SOURCES ${web_dir}/browser_opener.cpp)
add_library(busgame_lib STATIC ${BUSGAME_LIB_SOURCES})
target_include_directories(busgame_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(busgame_lib PUBLIC web_bullet)
target_compile_definitions(busgame_lib PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  BUSGAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")

file(GLOB BUSGAME_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/run/*.cpp ${CMAKE_SOURCE_DIR}/app/bot/*.cpp
  ${CMAKE_SOURCE_DIR}/app/map/*.cpp)
add_library(busgame_headless STATIC ${BUSGAME_HEADLESS_SOURCES})
target_include_directories(busgame_headless PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(busgame_headless PUBLIC busgame_lib)

# The command line under node: the headless runner, bot and maps, on the real
# file system (NODERAWFS), so content, scripts, traces and stores are the
# files the native build uses.
add_executable(busgame ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/window/play_options.cpp)
target_link_libraries(busgame PRIVATE busgame_headless)
target_link_options(busgame PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 --pre-js ${web_dir}/node_pre.js)
set_property(TARGET busgame APPEND PROPERTY LINK_DEPENDS ${web_dir}/node_pre.js)

# The sound clips, made by the same tool as the native window's.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(web_clips ${CMAKE_BINARY_DIR}/clips)
add_custom_command(OUTPUT ${web_clips}/made
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/content/tools/make_clips.py ${web_clips}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_clips}/made
  DEPENDS ${CMAKE_SOURCE_DIR}/content/tools/make_clips.py
  COMMENT "Making the sound clips")
add_custom_target(busgame_web_clips DEPENDS ${web_clips}/made)

# The window in a browser page: SDL2 on its Emscripten platform, WebGL 2,
# Dear ImGui's SDL2 and OpenGL ES 3 back ends.
add_library(web_window INTERFACE)
target_include_directories(web_window INTERFACE ${web_libs}/include/SDL2 ${web_libs}/include/imgui)
target_link_libraries(web_window INTERFACE ${web_libs}/lib/libimgui.a ${web_libs}/lib/libSDL2.a)
file(GLOB_RECURSE BUSGAME_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/window/*.cpp)
file(GLOB BUSGAME_WEB_SOURCES CONFIGURE_DEPENDS ${web_dir}/*.cpp)
list(REMOVE_ITEM BUSGAME_WEB_SOURCES ${web_dir}/browser_opener.cpp)
add_executable(busgame_web ${BUSGAME_WINDOW_SOURCES} ${BUSGAME_WEB_SOURCES})
target_link_libraries(busgame_web PRIVATE busgame_headless web_window)
target_compile_definitions(busgame_web PRIVATE BUSGAME_HAVE_WINDOW=1 BUSGAME_CLIPS_DIR="/clips")
set(web_out ${CMAKE_BINARY_DIR}/web)
set_target_properties(busgame_web PROPERTIES OUTPUT_NAME busgame RUNTIME_OUTPUT_DIRECTORY ${web_out})
add_dependencies(busgame_web busgame_web_clips)
# What the page loads besides the program: the content folder the game reads
# (all of it but the level tools and notes, so a new content file needs no
# change here), the fonts and the clips, each at the path the game looks for.
set(fonts /usr/share/fonts/truetype/dejavu)
target_link_options(busgame_web PRIVATE
  -Oz -sENVIRONMENT=web -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,ENV]" "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  # SDL2's own Emscripten audio calls these (its port in emscripten asks for
  # them the same way); a file keeps the '$' of their names from the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content" "SHELL:--exclude-file */content/tools"
  "SHELL:--exclude-file */content/*.md"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${web_clips}@/clips" "SHELL:--exclude-file */made")
# A changed content file packs the data anew.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json ${CMAKE_SOURCE_DIR}/content/shaders/*)
set_property(TARGET busgame_web APPEND PROPERTY LINK_DEPENDS ${web_content})
file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The page itself, copied beside the program.
file(GLOB web_page CONFIGURE_DEPENDS ${web_dir}/page/*)
add_custom_command(TARGET busgame_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page} ${web_out}/)
