#!/bin/sh
# The layer rule of the source tree, checked on the files the compiler actually opens (its -H
# include tree of every source and header), so that no spelling of an include gets past it:
#  - only src/platform/backends/ reaches the window, drawing, sound and physics libraries
#    (SDL2, OpenGL / epoxy / EGL, OpenAL, Bullet, and emscripten's own in the browser build),
#    whatever path names them;
#  - code outside src/platform/ reaches no header of src/platform/backends/;
#  - the engine (src/platform/) reaches no game header;
#  - each game folder reaches only the folders listed before it in tools/layers.txt (which
#    also rules out include cycles between folders); a folder missing from that list fails;
#  - the GL backend compiles against the plain render types, without the scene runtime.
# Every source of the compile database is preprocessed with its own flags. A header that no
# source of its own folder reaches is preprocessed on its own, as is a source missing from the
# database, so that what a header includes is judged by its own folder's rule.
# Usage: check_layers.sh SOURCE_DIR COMPILE_COMMANDS_JSON
# Prints each offence and exits 1 when there is one, 2 when the check itself cannot run.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 SOURCE_DIR COMPILE_COMMANDS_JSON" >&2
  exit 2
fi
tools=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$1" && pwd) || exit 2
root_real=$(cd "$1" && pwd -P)
db=$2
[ -r "$db" ] || { echo "cannot read the compile database '$db'" >&2; exit 2; }
order=$(sed -e 's/#.*//' "$tools/layers.txt" | tr -s ' \t\n' '   ')
work=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/jobs" "$work/out"

# The folder class of a path relative to the source dir, and the rank of a class in the order.
classes='
function cls(p,   rest, top) {
  if (p !~ /^src\//) return ""
  if (p ~ /^src\/platform\/backends\/gl\//) return "gl"
  if (p ~ /^src\/platform\/backends\//) return "backends"
  rest = substr(p, 5)
  if (index(rest, "/") == 0) return "?"
  top = substr(rest, 1, index(rest, "/") - 1)
  return (top in rank) ? top : "?" top
}
function rk(c) { return (c == "gl" || c == "backends") ? 0 : rank[c] }
function engine(c) { return c == "platform" || c == "gl" || c == "backends" }
function init_rank(   n, names, i) {
  n = split(ORDER, names, " ")
  for (i = 1; i <= n; i++) rank[names[i]] = i - 1
}
function rel(path) {
  if (index(path, ROOT "/") == 1) return substr(path, length(ROOT) + 2)
  if (index(path, REAL "/") == 1) return substr(path, length(REAL) + 2)
  return path
}
'

# Sources under src/ of the compile database: file, directory and command, tab-separated.
awk -v ROOT="$root" -v REAL="$root_real" "$classes"'
function jstr(line,   out, i, c) {
  sub(/^[^:]*:[ \t]*"/, "", line)
  sub(/"[ \t]*,?[ \t]*$/, "", line)
  out = ""
  for (i = 1; i <= length(line); i++) {
    c = substr(line, i, 1)
    if (c == "\\") { i++; c = substr(line, i, 1) }
    out = out c
  }
  return out
}
/^[ \t]*"directory"[ \t]*:/ { dir = jstr($0) }
/^[ \t]*"command"[ \t]*:/ { cmd = jstr($0) }
/^[ \t]*"file"[ \t]*:/ { file = jstr($0) }
/^[ \t]*}/ {
  if (file != "" && substr(file, 1, 1) != "/") file = dir "/" file
  if (rel(file) ~ /^src\//) print rel(file) "\t" dir "\t" cmd
  file = ""; cmd = ""; dir = ""
}' "$db" | sort -u >"$work/units"
if [ ! -s "$work/units" ]; then
  echo "no source of $root/src in the compile database '$db'" >&2
  exit 2
fi
(cd "$root" && find src -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \
  -o -name '*.inl' \) | sort) >"$work/files"

# Writes one preprocessing job: FILE DIR COMMAND, with MODE "unit" (compile FILE) or "header"
# (compile a file that includes FILE). The compiler's include tree goes to out/N.
jobs=0
add_job() {
  jobs=$((jobs + 1))
  cmd=$(printf '%s\n' "$4" | sed -e 's/ -o [^ ]*//g' -e 's/ -c [^ ]*//g' -e 's/ -M[FTQ] [^ ]*//g' \
    -e 's/ -MM\{0,1\}D / /g' -e 's/ -Werror[^ ]*//g')
  {
    printf 'printf "@root %%s\\n@dir %%s\\n" "%s" "%s" >"%s"\n' "$2" "$3" "$work/out/$jobs"
    printf 'cd "%s" 2>>"%s" || { echo "@status 1" >>"%s"; exit 0; }\n' "$3" "$work/out/$jobs" "$work/out/$jobs"
    if [ "$1" = unit ]; then
      printf '%s -w -H -E -o /dev/null "%s" 2>>"%s"\n' "$cmd" "$root/$2" "$work/out/$jobs"
    else
      printf 'printf "#include \\"%%s\\"\\n" "%s" | %s -w -H -E -o /dev/null -x c++ - 2>>"%s"\n' \
        "$root/$2" "$cmd" "$work/out/$jobs"
    fi
    printf 'printf "@status %%s\\n" "$?" >>"%s"\n' "$work/out/$jobs"
  } >"$work/jobs/$jobs.sh"
}
run_jobs() {
  find "$work/jobs" -name '*.sh' | xargs -r -n 1 -P "$(nproc 2>/dev/null || echo 2)" sh
  mv "$work/jobs" "$work/done.$1" && mkdir "$work/jobs"
}

# Reads the include trees of out/: prints "reach CLASS HEADER" for each own header a file of
# CLASS reaches, and "offence TEXT" for each rule broken (the subtree under an offence is not
# judged again) or each file the compiler could not read.
analyse() {
  awk -v ROOT="$root" -v REAL="$root_real" -v ORDER="$order" "$classes"'
function norm(p,   n, parts, out, i, k, stack) {
  if (substr(p, 1, 1) != "/") p = dir "/" p
  n = split(p, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." ) { if (k > 0) k--; continue }
    stack[++k] = parts[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out "/" stack[i]
  return out
}
function library(p) {
  return p ~ /\/(SDL2|bullet|AL|epoxy|GL|GLES|GLES2|GLES3|EGL|KHR)\// || p ~ /\/include\/emscripten(\/|\.h$)/
}
function judge(c, x,   xc) {
  xc = cls(x)
  if (xc == "") return (library(x) && !(c == "gl" || c == "backends")) ? \
    "a library header outside src/platform/backends/" : ""
  if ((xc == "gl" || xc == "backends") && !engine(c)) return "a backend header outside src/platform/"
  if (c == "gl" && (x == "src/platform/scene.h" || x ~ /^src\/platform\/scene\//))
    return "the GL backend reaches the scene runtime"
  if (substr(c, 1, 1) == "?" || substr(xc, 1, 1) == "?") return ""
  if (rk(xc) > rk(c))
    return engine(c) ? "a game header in the engine" : c "/ reaches " xc "/, which comes after it in tools/layers.txt"
  return ""
}
function flush() {
  if (file != "" && status != "0")
    print "offence\t" file ": the compiler could not preprocess it: " errors
}
BEGIN { init_rank() }
FNR == 1 { flush(); file = ""; errors = ""; n_errors = 0; status = "" }
/^@root / { file = substr($0, 7); c = cls(file); own[0] = file; parent[0] = file; skip = -1; next }
/^@dir / { dir = substr($0, 6); next }
/^@status / { status = substr($0, 9); next }
/^\.+ / {
  d = index($0, " ") - 1
  x = rel(norm(substr($0, d + 2)))
  if (skip >= 0 && d > skip) next
  skip = -1
  own[d] = (x ~ /^src\//) ? x : own[d - 1]
  parent[d] = x
  if (x == file) next
  if (x ~ /^src\//) print "reach\t" c "\t" x
  # The rule of the includer first, then the rule of the file being compiled, which is stricter
  # where an engine source reaches a library through a backend header.
  why = judge(cls(own[d - 1]), x)
  seen = ""
  if (why == "" && (why = judge(c, x)) != "" && own[d - 1] != file) seen = " (seen compiling " file ")"
  if (why != "") {
    through = (own[d - 1] == parent[d - 1]) ? "" : " (through " parent[d - 1] ")"
    print "offence\t" own[d - 1] " includes " x through ": " why seen
    skip = d
  }
  next
}
{ if (n_errors++ < 3) errors = errors (n_errors > 1 ? " | " : "") $0 }
END { flush() }' "$work/out"/* >>"$work/results"
}

# Round one: every source of the database with its own command.
while IFS='	' read -r file dir cmd; do
  add_job unit "$file" "$dir" "$cmd"
done <"$work/units"
run_jobs 1
: >"$work/results"
analyse
rm -f "$work/out"/*

# Round two: headers no source of their own folder reaches, and sources missing from the
# database, each with the command of a source of the same folder (else the first source).
awk -F '\t' -v ROOT="$root" -v REAL="$root_real" -v ORDER="$order" "$classes"'
BEGIN { init_rank() }
FILENAME == ARGV[1] { if ($1 == "reach" && cls($3) == $2) covered[$3] = 1; next }
FILENAME == ARGV[2] {
  unit[$1] = 1; c = cls($1)
  if (!(c in cmd)) { cmd[c] = $3; dir[c] = $2 }
  if (first == "") { first = $3; firstdir = $2 }
  next
}
{
  c = cls($0)
  if (substr(c, 1, 1) == "?") next
  mode = ($0 ~ /\.(h|hpp|inl)$/) ? "header" : "unit"
  if (mode == "header" ? ($0 in covered) : ($0 in unit)) next
  print mode "\t" $0 "\t" ((c in cmd) ? dir[c] : firstdir) "\t" ((c in cmd) ? cmd[c] : first)
}' "$work/results" "$work/units" "$work/files" >"$work/rest"
while IFS='	' read -r mode file dir cmd; do
  add_job "$mode" "$file" "$dir" "$cmd"
done <"$work/rest"
run_jobs 2
if [ -s "$work/rest" ]; then analyse; fi

# Files in folders the order does not name.
awk -v ROOT="$root" -v REAL="$root_real" -v ORDER="$order" "$classes"'
BEGIN { init_rank() }
{ c = cls($0); if (substr(c, 1, 1) == "?") print "offence\t" $0 ": its folder is not in tools/layers.txt" }
' "$work/files" >>"$work/results"

if grep -q '^offence' "$work/results"; then
  grep '^offence' "$work/results" | cut -f 2- | sort -u
  exit 1
fi
exit 0
