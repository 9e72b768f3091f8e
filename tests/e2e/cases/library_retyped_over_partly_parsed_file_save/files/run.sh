# A class retyped in the session (class text sent to the server) over a file
# of a package folder that parsed in part, or did not parse at all: no save
# writes it over that file, and none carries out a delete or rename of it,
# which would remove the file; the text the load skipped stays. saveModel
# writes the class to a file of the user's. A file mended on disk and loaded
# again is saved as any other. Every file of T is compared byte for byte
# afterwards and loaded by a new session.
handler="$VORAZAZOVAV/tests/tools/command_handler"
export LC_ALL=C
session() {
  dir=$1; shift
  printf '%s\n' "$@" | (cd "$dir" && KESTOVALIBRARY="$PWD/libs" "$handler")
  echo
}
keeps() { cmp -s "$1" "$2" && echo "$2 keeps its bytes" || { echo "$2 was written:"; cat "$2"; }; }
snapshot() { rm -rf "$1/orig"; cp -r "$1/libs" "$1/orig"; }
unchanged() {
  (cd "$1" && find orig -type f | sort | while read -r f; do keeps "$f" "libs/${f#orig/}"; done)
  (cd "$1" && find libs -type f | sort | while read -r f; do [ -e "orig/${f#libs/}" ] || echo "$f is new"; done)
}
# T: Top (its text by kind: b, a declaration that does not parse; i, one in
# Inner; u, the end name misspelt, so that the file does not parse at all)
# and Other.
folderT() {
  rm -rf "$1"; mkdir -p "$1/libs/T"
  printf 'package T\nend T;\n' > "$1/libs/T/package.mo"
  printf 'Top\nOther\n' > "$1/libs/T/package.order"
  printf 'within T;\nmodel Other\nReal o = 1;\nend Other;\n' > "$1/libs/T/Other.mo"
  case $2 in
    b) printf 'within T;\nmodel Top\nmodel Inner\nReal i = 1;\nend Inner;\nReal b = ;\nReal z = 2*time;\nend Top;\n' ;;
    i) printf 'within T;\nmodel Top\nmodel Inner\nReal i = ;\nend Inner;\nReal z = 2*time;\nend Top;\n' ;;
    u) printf 'within T;\nmodel Top\nReal z = 2*time;\nend Tpo;\n' ;;
  esac > "$1/libs/T/Top.mo"
  snapshot "$1"
}
retype='within T; model Top Real z = 3; end Top;'

for kind in b i; do
  echo "== save of T.Top retyped over Top.mo ($kind)"
  folderT $kind $kind
  session $kind 'loadModel(T)' 'getErrorString()' "$retype" 'save(T)' 'getErrorString()' \
    'addComponent(q9, Real, T.Other)' 'save(T.Other)' 'getErrorString()' \
    'saveModel("own.mo", T.Top)' 'getErrorString()' 'save(T)' 'getErrorString()'
  unchanged $kind
  echo "own.mo:"; cat $kind/own.mo
  echo "-- a new session"
  session $kind 'loadModel(T)' 'getClassNames(T)' 'getClassNames(T.Top)' 'instantiateModel(T.Other)'
done

for kind in u b; do
  for edit in 'deleteClass(T.Top)' 'renameClass(T.Top, Top3)'; do
    echo "== $edit of T.Top retyped over Top.mo ($kind), then save"
    folderT d $kind
    session d 'loadModel(T)' "$retype" "$edit" 'save(T)' 'getErrorString()'
    unchanged d
    echo "-- a new session"
    session d 'loadModel(T)' 'getClassNames(T)'
  done
done

# Mended on disk, then loaded again by each road: the save writes the class.
for load in 'loadModel(T)' 'loadFile("libs/T/package.mo")' 'loadFileInteractiveQualified("libs/T/Top.mo")'; do
  echo "== Top.mo mended, then $load"
  folderT m b
  printf 'within T;\nmodel Top\nReal z = 2*time;\nend Top;\n' > m/mended.mo
  session m 'loadModel(T)' 'system("cp mended.mo libs/T/Top.mo")' "$load" 'getErrorString()' "$retype" \
    'save(T)' 'getErrorString()'
  cat m/libs/T/Top.mo
  session m 'loadModel(T)' 'getErrorString()' 'instantiateModel(T.Top)'
done
