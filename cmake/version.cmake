# Writes the version header of the sources being built: the commit checked out
# and whether the tracked files differ from it. Run by the configure step and,
# through the wq_version target, by every build, so --version never shows the
# commit of an older configure. The header is rewritten only when it changes.
#
# Inputs: WQ_SOURCE (the source tree), WQ_VERSION_OUT (the header), PROJECT_VERSION.
execute_process(COMMAND git rev-parse --short=7 HEAD
  WORKING_DIRECTORY "${WQ_SOURCE}" OUTPUT_VARIABLE WQ_COMMIT
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(WQ_MODIFIED 0)
if(NOT WQ_COMMIT)
  set(WQ_COMMIT "0000000")
else()
  # Changes to tracked files, staged or not; files git does not track are not the build's.
  execute_process(COMMAND git status --porcelain --untracked-files=no
    WORKING_DIRECTORY "${WQ_SOURCE}" OUTPUT_VARIABLE WQ_CHANGES ERROR_QUIET)
  if(NOT WQ_CHANGES STREQUAL "")
    set(WQ_MODIFIED 1)
  endif()
endif()
# git lengthens a short id that is ambiguous; the version lines always show 7.
string(SUBSTRING "${WQ_COMMIT}" 0 7 WQ_COMMIT)
configure_file("${WQ_SOURCE}/velmora/version.h.in" "${WQ_VERSION_OUT}" @ONLY)
