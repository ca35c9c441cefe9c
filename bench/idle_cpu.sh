#!/usr/bin/env bash
# CPU seconds a second the whole game process spends on a screen standing still, under Xvfb.
#
#   bench/idle_cpu.sh BINARY DATA_DIR SCREEN [SECONDS]
#
# SCREEN is "menu" (the main menu after the splash) or "pause" (level 1, paused with Escape).
# DATA_DIR holds the settings to run with (the CRT's switches, say). The process is left to
# settle for 4 s, then its user and system time are read from /proc over SECONDS (default 10).
# Needs xvfb-run and xdotool.
set -euo pipefail
binary="$1"
data="$2"
screen="$3"
seconds="${4:-10}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
binary="$1"; data="$2"; screen="$3"; seconds="$4"
args=(--window 1920x1080 --data-dir "$data")
if [ "$screen" = pause ]; then args+=(--level 1); fi
"$binary" "${args[@]}" >/dev/null 2>&1 &
pid=$!
sleep 2
if [ "$screen" = pause ]; then
  win=$(xdotool search --pid "$pid" | head -1 || true)
  if [ -n "$win" ]; then xdotool windowfocus --sync "$win" key --window "$win" Escape || true; fi
fi
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f cores\n", (b - a) / hz / s }'
EOF
chmod +x "$inner"
xvfb-run -a -s "-screen 0 1920x1080x24" "$inner" "$binary" "$data" "$screen" "$seconds"
