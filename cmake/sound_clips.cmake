# The window's sound clips, one WAV per clip asset, made at build time from code:
# espeak-ng speaks the voice prompts and sox cleans them up; the horn, countdown
# and music loops are synthesised by the script. Without espeak-ng or sox the
# window still builds and plays what it can without clips (the engine sound).
find_program(ESPEAK_NG_PROGRAM espeak-ng)
find_program(SOX_PROGRAM sox)
set(BUSGAME_CLIPS_DIR ${CMAKE_BINARY_DIR}/clips)
if(ESPEAK_NG_PROGRAM AND SOX_PROGRAM AND Python3_Interpreter_FOUND)
  add_custom_command(
    OUTPUT ${BUSGAME_CLIPS_DIR}/made
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/content/tools/make_clips.py ${BUSGAME_CLIPS_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${BUSGAME_CLIPS_DIR}/made
    DEPENDS ${CMAKE_SOURCE_DIR}/content/tools/make_clips.py
    COMMENT "Making the sound clips")
  add_custom_target(busgame_clips ALL DEPENDS ${BUSGAME_CLIPS_DIR}/made)
  add_dependencies(busgame-window busgame_clips)
  add_test(NAME SoundClipsExistAndAreNotSilent
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/content/tools/check_clips.py
      ${BUSGAME_CLIPS_DIR} ${CMAKE_SOURCE_DIR}/content/assets.json)
else()
  message(STATUS "espeak-ng or sox not found: the window plays without sound clips")
endif()
target_compile_definitions(busgame-window PRIVATE BUSGAME_CLIPS_DIR="${BUSGAME_CLIPS_DIR}")
