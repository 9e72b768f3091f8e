# A class a partial load left out (its file does not parse) stays refused
# when used through every save, reload and edit beside it; a type path read
# through it names it; every reload road keeps the session's copy of a class
# whose new text does not parse; saveTotalModel says what it would write.
# Each case in a folder of its own; every file is compared byte for byte
# afterwards and loaded by a new session.
zub="$VORAZAZOVAV/bin/zub"
export LC_ALL=C
session() {
  dir=$1; shift
  stmts=""
  while [ $# -gt 0 ] && [ "$1" != -- ]; do stmts="$stmts$1
"; shift; done
  [ "$1" = -- ] && shift
  printf '%s' "$stmts" > "$dir/s.mos"
  (cd "$dir" && KESTOVALIBRARY="$PWD/libs" "$zub" s.mos "$@")
}
keeps() { cmp -s "$1" "$2" && echo "$2 keeps its bytes" || { echo "$2 was written:"; cat "$2"; }; }
snapshot() { rm -rf "$1/orig"; cp -r "$1/libs" "$1/orig"; }
unchanged() {
  (cd "$1" && find orig -type f | sort | while read -r f; do keeps "$f" "libs/${f#orig/}"; done)
  (cd "$1" && find libs -type f | sort | while read -r f; do [ -e "orig/${f#libs/}" ] || echo "$f is new"; done)
}

# T: Top (whose file does not parse: its end name is misspelt), S (Ok) and
# G (Good), one declaration a line.
folderT() {
  rm -rf "$1"; mkdir -p "$1/libs/T/S" "$1/libs/T/G"
  printf 'package T\nconstant Real c0 = 1;\nend T;\n' > "$1/libs/T/package.mo"
  printf 'Top\nS\nG\n' > "$1/libs/T/package.order"
  printf 'within T;\nmodel Top\nReal z = 2*time;\nend Tpo;\n' > "$1/libs/T/Top.mo"
  printf 'within T;\npackage S\nend S;\n' > "$1/libs/T/S/package.mo"
  printf 'within T.S;\nmodel Ok\nReal w = 4*time;\nend Ok;\n' > "$1/libs/T/S/Ok.mo"
  printf 'within T;\npackage G\nend G;\n' > "$1/libs/T/G/package.mo"
  printf 'within T.G;\nmodel Good\nReal q = 5;\nend Good;\n' > "$1/libs/T/G/Good.mo"
  printf 'model V3\nT.Top t;\nReal v = 1;\nend V3;\n' > "$1/V3.mo"
  snapshot "$1"
}
mendTop() { printf 'within T;\nmodel Top\nReal z = 2*time;\nend Top;\n' > "$1/libs/T/Top.mo"; }
afterSave='instantiateModel(T.Top);
getErrorString();
addComponent(x, Real, T.Top);
deleteClass(T.Top);
renameClass(T.Top, Top2);
save(T);
saveModel("libs/T/Top.mo", T.G.Good);
getErrorString();
loadFile("V3.mo");
instantiateModel(V3);
getErrorString();'

echo "== a save of T beside the left-out T.Top, then its edits and uses"
folderT a
session a 'loadModel(T);' 'getErrorString();' 'addComponent(q9, Real, T.G.Good);' 'save(T);' "$afterSave" \
  'loadModel(T);' 'getErrorString();' 'deleteClass(T.Top);' 'save(T);' 'instantiateModel(T.Top);' 'getErrorString();'
unchanged a
echo "== a new session loads what was written"
session a 'loadModel(T);' 'getErrorString();' 'instantiateModel(T.G.Good);'
echo "== the same with T on the command line"
folderT d
session d 'addComponent(q9, Real, T.G.Good);' 'save(T);' "$afterSave" -- T
unchanged d

echo "== T's package.mo does not parse"
folderT b
mendTop b
printf 'package T\nconstant Real c0 = 1;\nend Tx;\n' > b/libs/T/package.mo
snapshot b
printf 'within T.G;\nmodel X\nReal x;\nend X;\n' > b/X.mo
session b 'loadModel(T);' 'getErrorString();' 'save(T);' 'addComponent(x, Real, T);' 'save(T);' 'getErrorString();' \
  'loadFile("X.mo");' 'addComponent(x, Real, T);' 'loadFileInteractiveQualified("X.mo");' 'addComponent(x, Real, T);' \
  'save(T);' 'getErrorString();' 'instantiateModel(T.G.X);'
unchanged b
echo "== S's package.mo does not parse"
folderT c
mendTop c
printf 'within T;\npackage S\nend Sx;\n' > c/libs/T/S/package.mo
snapshot c
session c 'loadModel(T);' 'getErrorString();' 'save(T);' 'deleteClass(T.S);' 'save(T);' 'getErrorString();'
unchanged c

echo "== type paths through a class not loaded whole"
folderT p
printf '%s\n' 'within T;' 'model Top' 'model Inner' 'Real i = 1;' 'end Inner;' 'Real z = 2*time;' 'end Tpo;' > p/libs/T/Top.mo
printf '%s\n' 'model M3' 'T.Top.Inner i;' 'end M3;' 'model M4' 'extends T.Top.Inner;' 'end M4;' 'model M5' 'T.S.Nope n;' \
  'end M5;' > p/M.mo
session p 'loadModel(T);' 'getErrorString();' 'loadFile("M.mo");' 'instantiateModel(M3);' 'getErrorString();' \
  'instantiateModel(M4);' 'getErrorString();' 'instantiateModel(T.Top.Inner);' 'getErrorString();' \
  'instantiateModel(M5);' 'getErrorString();' 'instantiateModel(T.G.Nope);' 'getErrorString();'
mendTop p
printf 'within T;\npackage S\nend Sx;\n' > p/libs/T/S/package.mo
session p 'loadModel(T);' 'getErrorString();' 'loadFile("M.mo");' 'instantiateModel(M5);' 'getErrorString();' \
  'instantiateModel(T.S.Nope);' 'getErrorString();'

# A session holding T whole edits T.Top; Top.mo is broken by hand again; then
# each road loads it once more.
echo "== reloads of a class whose new text does not parse"
for load in 'loadFileInteractive("libs/T/package.mo");' 'loadFileInteractiveQualified("libs/T/package.mo");' \
  'loadModel(T);' 'loadFile("libs/T/package.mo");' 'loadFileInteractive("libs/T/Top.mo");' \
  'loadFileInteractiveQualified("libs/T/Top.mo");'; do
  echo "-- $load"
  folderT r
  cp r/libs/T/Top.mo r/Top.broken
  mendTop r
  snapshot r
  cp r/Top.broken r/orig/T/Top.mo
  session r 'loadModel(T);' 'addComponent(y, Real, T.Top);' 'system("cp Top.broken libs/T/Top.mo");' "$load" \
    'getErrorString();' 'instantiateModel(T.Top);' 'getClassNames(T);' 'save(T);' 'getErrorString();'
  unchanged r
done

# A copy of the library 3.0.1 whose StateGraph.mo does not parse (its end
# name misspelt), and one whose line 1352 holds a stray name; the total
# program of Plain, which uses no class of the library, holds it too.
msl() {
  rm -rf "$1"; mkdir -p "$1/libs"
  cp -r "$MSL/Modelica" "$1/libs/"
  chmod -R u+w "$1/libs"
  printf 'model MyM\nModelica.Blocks.Sources.Sine s;\nend MyM;\nmodel Plain\nReal p = 1;\nend Plain;\n' > "$1/MyM.mo"
}
echo "== the library with StateGraph.mo cut short"
msl m
sed -i 's/^end StateGraph;$/end StateGrap;/' m/libs/Modelica/StateGraph.mo
snapshot m
session m 'loadModel(Modelica);' 'getErrorString();' 'save(Modelica);' 'deleteClass(Modelica.StateGraph);' \
  'save(Modelica);' 'getErrorString();' 'loadFile("MyM.mo");' 'saveTotalModel("tot.mo", MyM);' 'getErrorString();' \
  'instantiateModel(Modelica.StateGraph.Step);' 'getErrorString();'
(cd m && diff -r orig libs > /dev/null && echo "every file of the library keeps its bytes"; ls tot.mo 2>&1 | sed 's/^ls: //')
echo "== the library with a stray name in StateGraph.mo"
msl n
sed -i '1352s/lineColor={0,0,0},/lineColor={0,0,0},d,/' n/libs/Modelica/StateGraph.mo
snapshot n
session n 'loadModel(Modelica);' 'getErrorString();' 'loadFile("MyM.mo");' 'saveTotalModel("tot.mo", MyM);' \
  'getErrorString();' 'saveTotalModel("libs/Modelica/StateGraph.mo", Plain);' 'getErrorString();'
(cd n && diff -r orig libs > /dev/null && echo "every file of the library keeps its bytes"; ls tot.mo 2>&1 | sed 's/^ls: //')
