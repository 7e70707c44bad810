# Sourced by the test scripts: starts a private Xvfb with Mesa's software GL and OpenAL's null
# output, exports DISPLAY, and stops the server when the calling script exits. With
# VORREL_KEEP_DISPLAY set, the caller's DISPLAY is used instead.
# Xvfb picks a free display number itself and writes it to us (-displayfd): no guessing, no race
# with another server starting at the same time. -noreset: an X server resets when its last client
# leaves, and a game started during the reset cannot open the display; the tests start one game
# after another.
. "${ROOT:-$(pwd)}/scripts/ci/require.sh"  # from the scripts, or sourced in the source folder
require Xvfb mktemp mkfifo
XVFB_PID=""
XVFB_DIR=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_DIR" ]; then rm -rf "$XVFB_DIR"; fi
}
trap cleanup EXIT INT TERM
if [ -z "${VORREL_KEEP_DISPLAY:-}" ]; then
  XVFB_DIR=$(mktemp -d)
  mkfifo "$XVFB_DIR/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$XVFB_DIR/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  # Blocks until Xvfb is ready to take clients and names its display (or ends).
  read -r DISPLAY_NUM <"$XVFB_DIR/display" || true
  if [ -z "${DISPLAY_NUM:-}" ]; then echo "Xvfb did not start" >&2; exit 1; fi
  export DISPLAY=":$DISPLAY_NUM"
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# No sound card here: OpenAL's null output unless a test records through its wave output.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

