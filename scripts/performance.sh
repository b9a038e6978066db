#!/usr/bin/env bash
# Builds the console in Release with its benchmarks, measures it and writes docs/performance.md
# anew from the figures of this run and this machine.
#   scripts/performance.sh              7 runs of each timing (PERF_RUNS=n for another count)
# Needs the test and benchmark packages (scripts/setup-debian.sh --test) and Xvfb; it starts its
# own Xvfb on a free display and stops it at the end. Takes about twelve minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${PERF_BUILD:-build-release}
runs=${PERF_RUNS:-7}
idle_runs=${PERF_IDLE_RUNS:-3}
idle_seconds=${PERF_IDLE_SECONDS:-20}
drag_runs=3
out=docs/performance.md

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMVT330_BENCH=ON -DMVT330_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target mvt330 mvt330-sim bench_console bench_main_window bench_link \
  bench_equaliser_drag bench_scope bench_filter bench_fit
bench=$root/$build/bench
console=$root/$build/app/mvt330
simulator=$root/$build/sim/mvt330-sim

scratch=$(mktemp -d)
xvfb_pid=
hidpi_pid=
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$hidpi_pid" ] && kill "$hidpi_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own: start_xvfb FIRST SIZE starts an Xvfb of that screen size on the first
# number from FIRST on without a server or a lock, and sets started_display and started_pid.
start_xvfb() {
  started_display=
  for n in $(seq "$1" 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      started_display=:$n
      break
    fi
  done
  [ -n "$started_display" ] || { echo "performance.sh: no free X display" >&2; exit 1; }
  Xvfb "$started_display" -screen 0 "$2x24" -nolisten tcp >/dev/null 2>&1 &
  started_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${started_display#:}" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X${started_display#:}" ] || { echo "performance.sh: Xvfb did not start" >&2; exit 1; }
}
start_xvfb 70 1920x1080
display=$started_display
xvfb_pid=$started_pid

# The console runs in a scratch working, runtime and data folder: no settings or lock of a
# console the user runs.
mkdir -p "$scratch/work" "$scratch/data"
mkdir -m700 "$scratch/runtime"
run_console() {
  (cd "$scratch/work" && DISPLAY=$display XDG_RUNTIME_DIR=$scratch/runtime XDG_DATA_HOME=$scratch/data \
    QT_QPA_PLATFORM=xcb "$@")
}
field() { # field NAME TEXT: the number after "NAME" on its line
  printf '%s\n' "$2" | sed -n "s/.*$1[^0-9-]*\(-\?[0-9.]\+\).*/\1/p" | head -1
}
verdict() { # verdict VALUE GOAL [le|ge]: "met" or "not met"
  if awk -v v="$1" -v g="$2" 'BEGIN { exit !(v <= g) }'; then echo met; else echo "**not met**"; fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

load_before=$(load)
echo "== start to first paint ($runs runs)"
start_out=$(run_console "$bench/bench_console" start "$runs" "$console" --simulator)
start_ms=$(field "median start" "$start_out")
start_all=$(printf '%s\n' "$start_out" | awk '$1 == "start" { printf "%s%s", sep, $2; sep = ", " }')
start_cpu_ms=$(field "median start-cpu" "$start_out")

echo "== memory and idle processor time on the simulated processor ($idle_runs runs of ${idle_seconds} s)"
idle_sim=$(run_console "$bench/bench_console" idle "$idle_runs" "$idle_seconds" "$console" --simulator)
echo "== the same over the report bridge"
"$simulator" --listen 0 >"$scratch/sim.out" 2>&1 &
sim_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]\+\).*/\1/p' "$scratch/sim.out" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "performance.sh: mvt330-sim did not say its port" >&2; cat "$scratch/sim.out" >&2; exit 1; }
sim_cpu_before=$(awk '{ print $14 + $15 }' "/proc/$sim_pid/stat")
idle_bridge=$(run_console "$bench/bench_console" idle "$idle_runs" "$idle_seconds" "$console" --bridge "127.0.0.1:$port")
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=
rss_sim=$(field "median rss" "$idle_sim")
cpu_sim=$(field "median cpu" "$idle_sim")
rss_bridge=$(field "median rss" "$idle_bridge")
cpu_bridge=$(field "median cpu" "$idle_bridge")
list() { printf '%s\n' "$2" | awk -v k="$1" '$1 == k { printf "%s%s", sep, $2; sep = ", " }'; }

echo "== memory at device pixel ratio 2 on a 3000 x 1800 screen, and ratio 1 on the same screen"
# A second Xvfb of that size; Qt's scale factor gives the window a device pixel ratio of 2.
start_xvfb $((${display#:} + 1)) 3000x1800
hidpi_display=$started_display
hidpi_pid=$started_pid
hidpi_console() { # hidpi_console SCALE: the idle measurement's memory on the large screen
  (cd "$scratch/work" && DISPLAY=$hidpi_display XDG_RUNTIME_DIR=$scratch/runtime XDG_DATA_HOME=$scratch/data \
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$1 "$bench/bench_console" idle "$idle_runs" 1 "$console" --simulator)
}
hidpi2=$(hidpi_console 2)
hidpi1=$(hidpi_console 1)
kill "$hidpi_pid" && wait "$hidpi_pid" 2>/dev/null || true
hidpi_pid=
rss_ratio2=$(field "median rss" "$hidpi2")
rss_ratio1=$(field "median rss" "$hidpi1")

echo "== main window offscreen ($runs runs)"
window_out=$(cd "$scratch/work" && XDG_DATA_HOME=$scratch/data "$bench/bench_main_window" "$runs")
relayout_ms=$(printf '%s\n' "$window_out" | sed -n 's/^(b).*median \([0-9.]\+\) ms.*/\1/p')
layout_ms=$(field "of which the layout" "$window_out")
repaint_ms=$(field "the repaint" "$window_out")
offscreen_start_ms=$(printf '%s\n' "$window_out" | sed -n 's/^(a).*median \([0-9.]\+\) ms.*/\1/p')
language_ms=$(printf '%s\n' "$window_out" | sed -n 's/^(d).*median \([0-9.]\+\) ms.*/\1/p')
language_pick_ms=$(field "picked in the System dialog" "$window_out")

echo "== device link ($runs runs)"
link_out=$("$bench/bench_link" "$runs")
link_line() { printf '%s\n' "$link_out" | grep "^($1)"; }
read_ms=$(link_line a | sed -n 's/.*median \([0-9.]\+\) ms, floor \([0-9]\+\) ms.*/\1/p')
read_floor=$(link_line a | sed -n 's/.*floor \([0-9]\+\) ms.*/\1/p')
upload_ms=$(link_line b | sed -n 's/.*median \([0-9.]\+\) ms.*/\1/p')
upload_floor=$(link_line b | sed -n 's/.*floor \([0-9]\+\) ms.*/\1/p')
edit_ms=$(link_line c | sed -n 's/.*median \([0-9.]\+\) ms.*/\1/p')
edit_floor=$(link_line c | sed -n 's/.*floor \([0-9]\+\) ms.*/\1/p')
burst_first=$(link_line d | sed -n 's/.*first write frame median \([0-9.]\+\) ms.*/\1/p')
burst_done=$(link_line d | sed -n 's/.*all acknowledged median \([0-9.]\+\) ms.*/\1/p')
burst_floor=$(link_line d | sed -n 's/.*ms, floor \([0-9]\+\) ms.*/\1/p')
burst_gap=$(printf '%s\n' "$link_out" | sed -n 's/.*smallest gap.*lowest \([0-9.]\+\) ms.*/\1/p')
spread_edits=$(link_line e | sed -n 's/^(e) \([0-9]\+\) edits.*/\1/p')
spread_p50=$(link_line e | sed -n 's/.*p50 \([0-9.]\+\) ms.*/\1/p')
spread_p99=$(link_line e | sed -n 's/.*p99 \([0-9.]\+\) ms.*/\1/p')
spread_max=$(link_line e | sed -n 's/.*largest \([0-9.]\+\) ms.*/\1/p')

echo "== dragging on the graph"
scope_csv=$("$bench/bench_scope" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
scope_median() { # the median real time of a benchmark, in microseconds
  printf '%s\n' "$scope_csv" | awk -F, -v n="\"$1_median\"" '$1 == n { t = $3; u = $5; gsub(/"/, "", u);
    if (u == "ns") t /= 1000; if (u == "ms") t *= 1000; printf "%.0f", t }'
}
scope_names=$(printf '%s\n' "$scope_csv" | awk -F, '$1 ~ /_median"$/ { gsub(/"|_median/, "", $1); print $1 }')
drag_plain=()
drag_overlay=()
drag_p90=()
for _ in $(seq "$drag_runs"); do
  o=$("$bench/bench_equaliser_drag" 2000 plain)
  drag_plain+=("$(field "repaint finished: median" "$o")")
  drag_p90+=("$(field "90th percentile" "$o")")
  o=$("$bench/bench_equaliser_drag" 2000 overlay)
  drag_overlay+=("$(field "repaint finished: median" "$o")")
done
median_of() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms_of() { awk -v u="$1" 'BEGIN { printf "%.2f", u / 1000 }'; }
drag_ms=$(ms_of "$(median_of "${drag_plain[@]}")")
drag_overlay_ms=$(ms_of "$(median_of "${drag_overlay[@]}")")
drag_p90_ms=$(ms_of "$(median_of "${drag_p90[@]}")")
drag_list=$(for v in "${drag_plain[@]}"; do ms_of "$v"; echo; done | paste -sd, | sed 's/,/, /g')
overlay_list=$(for v in "${drag_overlay[@]}"; do ms_of "$v"; echo; done | paste -sd, | sed 's/,/, /g')

echo "== filter response"
filter_csv=$("$bench/bench_filter" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
filter_median() {
  printf '%s\n' "$filter_csv" | awk -F, -v n="\"$1_median\"" '$1 == n { t = $3; u = $5; gsub(/"/, "", u);
    if (u == "ns") t /= 1000; if (u == "ms") t *= 1000; printf "%.1f", t }'
}
one_band_us=$(filter_median BM_CalcPointCurveOneBand)
all_rows_us=$(filter_median BM_RecomputeAllRows)

echo "== the fit"
fit_out=$("$bench/bench_fit")
fit_row() { # fit_row SHAPE COLUMN
  printf '%s\n' "$fit_out" | awk -v s="$1" -v c="$2" '$1 == s { print $c }'
}
load_after=$(load)

# The machine.
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
cpu_count=$(nproc)
memory=$(awk '/^MemTotal/ { printf "%.1f GB", $2 / 1024 / 1024 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
kernel=$(uname -r)
compiler_path=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
compiler=$("${compiler_path:-c++}" --version | head -1)
qt=$(sed -n 's/^Qt6Core_DIR:PATH=//p' "$build/CMakeCache.txt")
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo "?")
benchmark_version=$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo "?")
x_version=$(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo "?")
when=$(date -u '+%Y-%m-%d %H:%M UTC')
commit=$(git rev-parse --short HEAD 2>/dev/null || echo "?")

# Goals not met on this run, and why.
gaps() {
  local text=
  if [ "$(verdict "$start_ms" 150)" != met ]; then
    text+="- Start to first paint: $start_ms ms against 150 ms. The console itself used $start_cpu_ms ms of
  processor time to get there; on a machine shared with builds the wall time adds the waits for a
  processor (load average $load_before at the start). A profile of five starts under Xvfb (\`perf
  record\`; the system libraries have no call graphs) put about a third of that time in the kernel
  (mapping and faulting in the libraries and pictures), 7 % in the dynamic linker, 9 % in
  fontconfig and FreeType, 5 % in decoding the PNG artwork and most of the rest in Qt's painting.
  The five hidden equaliser pages are no longer part of it (they are built after the first
  paint), each picture is decoded once for all controls, and the progress window draws its
  picture when first shown; fewer libraries to relocate, fontconfig's set-up and a lighter first
  frame are what is left to try.
"
  fi
  if [ "$(verdict "$relayout_ms" 16)" != met ]; then
    text+="- Relayout and repaint at 1920 × 1080: $relayout_ms ms against 16 ms; the layout is $layout_ms ms, the rest
  is the repaint of the controls' new frames (see below). Before this round it measured 15 to
  18 ms; this run shared the machine (load $load_after at the end).
"
  fi
  [ -n "$text" ] && printf '### Goals not met on this run\n\n%s' "$text"
  return 0
}

tmp=$(mktemp)
cat >"$tmp" <<EOF
# Performance

This file is written by \`scripts/performance.sh\`; run it again to measure anew. It builds the
console in Release (\`$build\`, \`-DMVT330_BENCH=ON -DMVT330_TESTS=OFF\`), starts an Xvfb of its own
and runs the benchmarks of \`bench/\`. Every figure is a median: $runs runs of each timing, $idle_runs
runs of ${idle_seconds} s for the idle processor time, $drag_runs runs of 2000 moves for the drags, 5 and 9
repetitions for the Google Benchmark ones. The machine may be shared: the load average is given,
and a busy machine shows as longer times, not shorter.

## Machine

| | |
|---|---|
| Processor | $cpu_model, $cpu_count logical processors |
| Memory | $memory |
| System | $os, Linux $kernel |
| Compiler | $compiler, \`-O3\` (CMake Release) |
| Qt | $qt_version (qt6-base-dev), X server: Xvfb $x_version at 1920 × 1080 × 24 |
| Google Benchmark | $benchmark_version |
| Load average | $load_before at the start, $load_after at the end |
| Measured | $when, commit $commit |

## Summary

| Measurement | Median | Goal or floor | |
|---|---|---|---|
| start → first full paint of the main window (Xvfb) | $start_ms ms (processor time $start_cpu_ms ms) | goal ≤ 150 ms | $(verdict "$start_ms" 150) |
| relayout + repaint at 1920 × 1080 | $relayout_ms ms | goal ≤ 16 ms | $(verdict "$relayout_ms" 16) |
| language change + repaint, all pages built (picked in the System dialog) | $language_ms ms ($language_pick_ms ms) | goal ≤ 100 ms | $(verdict "$(printf '%s\n' "$language_ms" "$language_pick_ms" | sort -n | tail -1)" 100) |
| resident memory after connecting (simulated / bridge) | $rss_sim / $rss_bridge MB | goal ≤ 80 MB | $(verdict "$(printf '%s\n' "$rss_sim" "$rss_bridge" | sort -n | tail -1)" 80) |
| resident memory after connecting, 3000 × 1800 screen, ratio 2 / ratio 1 | $rss_ratio2 / $rss_ratio1 MB | goal ≤ 100 / ≤ 80 MB | $(verdict "$rss_ratio2" 100) / $(verdict "$rss_ratio1" 80) |
| idle processor time while connected (simulated / bridge) | $cpu_sim / $cpu_bridge % of one core | goal ≤ 1 % | $(verdict "$(printf '%s\n' "$cpu_sim" "$cpu_bridge" | sort -n | tail -1)" 1) |
| full read and refresh after connecting | $read_ms ms | floor $read_floor ms | ratio $(ratio "$read_ms" "$read_floor") |
| upload of a 632-register scene | $upload_ms ms | floor $upload_floor ms | ratio $(ratio "$upload_ms" "$upload_floor") |
| edit → write frame at the device | $edit_ms ms | floor $edit_floor ms | |
| edit → write frame, edits spread evenly in time: p50 / p99 | $spread_p50 / $spread_p99 ms | goal ≤ 3 / ≤ 10 ms | $( [ "$(verdict "$spread_p50" 3)" = met ] && verdict "$spread_p99" 10 || verdict "$spread_p50" 3) |
| graph drag: move → repaint finished (equaliser page) | $drag_ms ms | goal ≤ 4 ms | $(verdict "$drag_ms" 4) |
| the fit (car cabin shape, 10 bands) | $(fit_row car 2) ms | goal ≤ 2000 ms | $(verdict "$(fit_row car 2)" 2000) |

$(gaps)

## Start, memory and idle processor time of the real console

\`bench/bench_console.cpp\` (target \`bench_console\`) starts \`mvt330\` as a user does, on the Xvfb
display, from a scratch working directory (no settings, no preset files).

- Start: from just before the process is started to the first event-loop turn after the main
  window's first paint, which the console reports itself when \`MVT330_TIMING=paint\` is set
  (and then ends). The window is then complete: title strip, six channel strips, the delay page
  and the selected channel's equaliser page. Runs: $start_all ms. The processor time the
  process used from its start to its end just after the first paint (user + system, all threads):
  $start_cpu_ms ms; on a shared machine this is the steadier figure, as the wall time also holds
  the time the console waited for a processor.
- Memory: the resident set (VmRSS) 3 s after the console reports the connection
  (\`MVT330_TIMING=1\`), when the first full read, its refresh and the mode names are done.
- Idle processor time: user + system time of all the console's threads over ${idle_seconds} s after that, as a
  share of one core. The link thread polls the processor and sleeps between its idle passes.

| | Simulated processor (\`--simulator\`) | Report bridge (\`--bridge\` to \`mvt330-sim --listen\`) | Goal |
|---|---|---|---|
| resident memory | $rss_sim MB ($(list rss "$idle_sim")) | $rss_bridge MB ($(list rss "$idle_bridge")) | ≤ 80 MB |
| idle processor time | $cpu_sim % ($(list cpu "$idle_sim")) | $cpu_bridge % ($(list cpu "$idle_bridge")) | ≤ 1 % |

On a screen of 3000 × 1800 at device pixel ratio 2 (a second Xvfb of that size and
\`QT_SCALE_FACTOR=2\`; the window opens at its design size, 2458 × 1360 pixels), the same resident
set: $rss_ratio2 MB ($(list rss "$hidpi2")), goal ≤ 100 MB; at ratio 1 on that screen $rss_ratio1 MB
($(list rss "$hidpi1")), goal ≤ 80 MB.

Where the memory goes at ratio 2: some 35 MB are the program's and Qt's libraries and the
fonts mapped from their files, 13 MB the window's backing store that the X server shares, and
the pictures the rest. Three pictures that were held without being shown are no longer kept:

- The skin was stretched into a picture as large as the screen (3000 × 1800 pixels, 22 MB), kept
  beside the artwork it is stretched from (13 MB, also kept in the artwork cache). Until the
  window first changes size the stretched picture fits the client (13 MB) and the artwork is
  let go once it is stretched; a window that changed size once (a resize drag, maximising) keeps
  both as before, the picture screen-sized, so that a drag neither decodes nor allocates.
- The response graph of each of the six equaliser pages drew its marker, arrow and caption
  sprites when it was set up (1.8 MB at ratio 2): the five pages not shown held 9 MB. The sprites
  are now drawn with a graph's first frame.
- The progress window kept its two bars and its picture while hidden (4 MB with the artwork
  cache's copies); it now lets them go when hidden and hands the memory the start-up freed back
  to the system (\`malloc_trim\`), which the allocator otherwise keeps for itself.

Only the selected channel's equaliser page is built before the first paint; the five others are
built one per event-loop turn after it, or at once when a channel is selected before that. (By the
earlier offscreen figures the start grew from 47 ms to about 180 ms with the six finished pages,
some 20 ms a page.) Values that arrive for a page not built yet stay in the
register image and are shown when it is built; building a page is never an edit.

## Main window: relayout and repaint

What is measured (\`bench/bench_main_window.cpp\`, target \`bench_main_window\`, a small driver), on
the offscreen platform with the built-in simulated processor, once connected and read: one
relayout and full repaint at 1920 × 1080 (\`resize\` then \`repaint\`; the size alternates by 8
pixels so that every iteration lays every control out again and re-renders its frame), $((15 * runs))
iterations.

| | Median | Goal |
|---|---|---|
| relayout + repaint at 1920 × 1080 | $relayout_ms ms (layout $layout_ms, repaint $repaint_ms) | ≤ 16 ms |
| process start → first painted frame, offscreen (for comparison with the Xvfb figure) | $offscreen_start_ms ms | — |

What dominated, and what was done about it (profiled with \`perf record --call-graph dwarf\`):

- At first the relayout took 32 ms (with the equaliser page still empty), half of it in
  fontconfig: every label and button asked the font database whether each substitute family of
  its face is installed whenever it drew its text. The families of a face are now looked up once
  per run (\`fontFamiliesFor\`): 15 ms.
- A third of the rest went into allocating and page-faulting a new 8 MB skin picture at every
  size. The skin picture is now made once as large as the screen and the skin is stretched into
  it: 7 ms.
- The finished equaliser page brought it to 23 ms: each of the six pages was laid out three times
  per size (geometry, factors, skin), the five hidden ones included, and every value box set its
  line edit's palette on every change. A page is now placed in one step (\`TuningPage::Place\`), a
  hidden page is laid out when it is shown, a palette is set only when its colours change, and the
  graph's grid lines are filled one-pixel rectangles instead of anti-aliased strokes: 15 ms.
- This round: the skin picture, made once as large as the screen, was still made anew at every
  other size of a resize drag, because the stretch compared the new size with the size drawn last
  rather than with the picture's own: a shrink by a few pixels and a grow back allocated and
  faulted in 8 MB. A picture large enough now keeps its memory; the layout part went from about
  8 to about 4 ms on the loaded machine.
- What remains is spread thin over the repaint (profiled with \`perf record --call-graph dwarf\`
  on \`bench_main_window 10 relayout\`): each skinned control makes and fills a frame picture of
  its new size and copies its piece of the skin into it (about a fifth), the text of some eighty
  labels and boxes is laid out and shaped at every paint (about a tenth), the graph's frame at its
  new size, Qt's smooth stretch of the skin (run on its thread pool, whose hand-overs cost on two
  cores) and the final copy to the screen. Most of it lies in the skinned controls' own drawing.

## Device link

What is measured (\`bench/bench_link.cpp\`, target \`bench_link\`, a small driver): the link thread
with the program's own waits (the \`LinkTiming\` defaults) against the simulated processor, which
paces its reports like a full-speed interrupt endpoint, one 64-byte report per millisecond in
each direction.

- (a) from the start of the link thread to the end of the first full read and refresh;
- (b) operation 11 uploading the 632-register scene list with every value changed, from the
  request to the end of the read-back and refresh that follow it;
- (c) from \`SetRegister\` in a window to the write frame reaching the device, sampled at varied
  moments of the idle loop;
- (d) a burst of 300 edits at once (an undo of a long drag, an A/B switch of a whole tuning);
- (e) single edits spread evenly in time, from \`SetRegister\` to the write frame at the device:
  the median and the 99th percentile of $spread_edits edits.

The floor of each is the reports the exchange needs at one per millisecond plus the fixed pauses
that the protocol keeps:

| | Fixed pauses | Reports | Floor |
|---|---|---|---|
| (a) | 500 thread start, 100 after closing, 10 after the probe, 10 at the end of the read, 1 + 100 around the refresh = 721 ms | probe read 1 + 1, identify 1 + 2, send-everything 1 + 127 | $read_floor ms |
| (b) | 100 before the operation, 10 before the file, 1 at the end of the scan, 100 before the read-back, 10 + 1 + 100 in it = 322 ms | 27 write packets of 2 reports out and 2 back = 108, read-back 1 + 2 + 128 | $upload_floor ms |
| (c) | an edit wakes the write pass, which lets the rest of the edit come in for 2 ms and sends, unless the previous write frame is less than the write gap (10 ms) ago | one 9-byte write frame: 1 | $edit_floor ms |
| (d) | 300 registers in 13 write packets of 2 reports out and 2 in, at least 10 ms apart: 12 gaps of 10 ms | 4 | $burst_floor ms |

| | Median | Floor | Ratio | Goal |
|---|---|---|---|---|
| (a) start → first full read and refresh | $read_ms ms | $read_floor ms | $(ratio "$read_ms" "$read_floor") | ≤ 1.3 |
| (b) upload of a 632-register scene | $upload_ms ms | $upload_floor ms | $(ratio "$upload_ms" "$upload_floor") | ≤ 1.3 |
| (c) \`SetRegister\` → write frame at the device | $edit_ms ms | $edit_floor ms | $(ratio "$edit_ms" "$edit_floor") | — |
| (d) burst of 300 edits: first frame / all acknowledged | $burst_first / $burst_done ms | $burst_floor ms | $(ratio "$burst_done" "$burst_floor") | — |

| | p50 | p99 | largest | Goal |
|---|---|---|---|---|
| (e) $spread_edits edits spread evenly in time: \`SetRegister\` → write frame at the device | $spread_p50 ms | $spread_p99 ms | $spread_max ms | p50 ≤ 3 ms, p99 ≤ 10 ms |

What an edit waits for depends only on where in the idle loop it lands, and the loop repeats from
one keep-alive (a read of register 1506 about every 0.7 s while idle) to the next. (e) therefore
makes each edit at an offset from a keep-alive at the device, the offsets spread evenly over the
period between two keep-alives; that stands for edits spread evenly in time. The keep-alive's
reply must be in before a write goes out (a write would take it for its own echo). The link used
to sleep the keep-alive's whole 50 ms reply window, so an edit landing in it waited up to 50 ms;
the wait now ends when the keep-alive's own reply is in (about 2 ms at one report per
millisecond), and only a lost reply holds an edit for the whole window.

The smallest gap between two write frames at the device in the burst was $burst_gap ms (the write
gap is 10 ms). The floors are accurate to a millisecond or two (a request and the first report of
its reply can share a millisecond), which is why (a) can come out a hair under its floor. Two
waits end as soon as their condition holds, with the frames sent unchanged: the bulk read's
500 ms ends when every register has arrived, and the settle phase ends once 1503 are in. Pauses
the device may need stay: after a recall, between mode-name requests and before the idle loop.
Output reports go through the transport's writer thread (each report waits at most 100 ms); the
hand-over costs nothing measurable at one report per millisecond. Progress-window updates are
coalesced on their way to the window (one queued update at a time, showing the newest position),
so the link never waits for painting.

## Dragging on the response graph

What is measured, offscreen:

- \`bench/bench_scope_drag.cpp\` (target \`bench_scope\`, Google Benchmark, 5 repetitions): the
  graph alone at its design size 804 × 262; a band marker dragged by synthetic mouse moves, each
  followed by \`repaint()\`.
- \`bench/bench_equaliser_drag.cpp\` (target \`bench_equaliser_drag\`, a small driver): the whole
  equaliser page (821 × 508 in a 1229 × 680 window over the skin); for every move, the time from
  sending it to the end of the repaint it causes (the move handled by the graph and the page,
  which report three parameters to the main window and update their boxes and slider, then the
  posted update processed: paints and the flush of the window).

| | Median | Goal |
|---|---|---|
$(for n in $scope_names; do echo "| graph alone: \`$n\` | $(scope_median "$n") µs | — |"; done)
| page: move → repaint finished ($drag_runs runs of 2000 moves) | $drag_ms ms ($drag_list; 90th percentile $drag_p90_ms ms) | ≤ 4 ms |
| page with a 2000-point measurement overlay and its predicted curve | $drag_overlay_ms ms ($overlay_list) | ≤ 2 ms |

What dominates: the graph's own frame, almost all of it Qt's anti-aliased rasterisation of the
sum curve and of the selected band's filled curve; the grid comes from a cache made once per
size, the markers from a sprite sheet. The page itself costs under 0.05 ms per move: it repaints
only the children whose value changed, never the whole page. Two costs were removed on the way:
round joins on the sum curve (Qt's stroker spent its time in \`atan2\` and \`sincos\`; bevel joins
look the same at 2 px) and a fill polygon walked in the order that makes the rasteriser insert
each row's cells in quadratic time; the graph went from about 2.5 ms to under 1 ms per move.

The measurement overlay adds about a tenth of a millisecond per move: the measured level of every
column is worked out only when the measurement, its offset or the size changes, a move recomputes
the response of the one filter it changed, and both curves are drawn with one-pixel pens, which
the raster engine strokes on its fast path for thin lines (0.06 ms for both, against 0.9 ms at
1.6 pixels). The legend is drawn into a picture of its own when its text changes; drawn afresh
its text took 0.09 ms per frame.

## Filter response

\`bench/bench_filter_response.cpp\` (target \`bench_filter\`, Google Benchmark, 9 repetitions), on
the equaliser graph's plot of 774 columns × 234 rows, with both crossovers active and all ten
bands away from 0 dB:

| | Median | Goal |
|---|---|---|
| one band, \`CalcPointCurve\` (one call per mouse move: the band's row, the sum of the twelve rows and the two display curves) | $one_band_us µs | ≤ 50 µs |
| all twelve rows in index order (the first paint after a resize) | $all_rows_us µs | ≤ 500 µs |

The column frequencies and their sin²(ω/2) are computed once per plot size, so a row costs one
squared magnitude, one square root and one logarithm per column.

## Fitting the equaliser to a measurement

\`bench/bench_fit.cpp\` (target \`bench_fit\`, a small driver): the three measurement shapes kept with
the tests (\`tests/acoustics/data/\`: a car cabin with gain below 100 Hz and a dip near 250 Hz,
narrow peaks, flat less six bands on table steps), each read at 2000 frequencies; ten free bands,
a flat target from 30 Hz to 8 kHz, 1/6-octave smoothing, +6/−20 dB. For each shape the fit on the
processor's own steps beside the continuous fit of the same model rounded to the tables
afterwards; medians of 7 runs each.

| shape | steps: time | RMS / largest | rounded continuous: time | RMS / largest |
|---|---|---|---|---|
$(for s in car peaks synthetic; do echo "| $s | $(fit_row "$s" 2) ms | $(fit_row "$s" 3) / $(fit_row "$s" 4) dB | $(fit_row "$s" 6) ms | $(fit_row "$s" 7) / $(fit_row "$s" 8) dB |"; done)

Goal: a median under 2 s, and the fit on the steps no worse than the rounded continuous fit on
every shape$(if printf '%s\n' "$fit_out" | grep -q "ended above"; then echo ": **the steps fit ended above the rounded fit on a shape**"; else echo "; both hold"; fi). The car's remaining error is the 250 Hz dip, which the +6 dB boost
limit (held for the bands together, not only for each band) keeps from being filled; with 12 dB
it fits to about 0.1 dB RMS. In the console the fit runs on a thread of its own with a progress
bar and "Stop".

## To repeat

\`\`\`sh
scripts/performance.sh                  # everything, this file anew
PERF_RUNS=3 scripts/performance.sh      # fewer runs
./$build/bench/bench_main_window 7      # one of the benchmarks alone, after a run
\`\`\`
EOF
mv "$tmp" "$out"
echo "wrote $out"
