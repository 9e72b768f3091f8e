# A library whose files hold syntax errors loads every class that parses on
# each road that reads a library (loadModel, the command line, loadFile of its
# package.mo, a load again), answering false with the parser's messages; the
# innermost class around each error is refused when used, no edit changes it
# and no save writes a file that holds it. Each case in a folder of its own;
# every file is compared byte for byte afterwards and loaded by a new session.
zub="$VORAZAZOVAV/bin/zub"
export LC_ALL=C
# A session in the folder with KESTOVALIBRARY=<folder>/libs: the script of
# the statements given, then the further arguments on the command line.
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
# Copies of every file of the folder's libs, to compare with afterwards.
snapshot() { rm -rf "$1/orig"; cp -r "$1/libs" "$1/orig"; }
unchanged() {
  (cd "$1" && find orig -type f | sort | while read -r f; do keeps "$f" "libs/${f#orig/}"; done)
  (cd "$1" && find libs -type f | sort | while read -r f; do [ -e "orig/${f#libs/}" ] || echo "$f is new"; done)
}

# A folder library T: Top and the sub-packages G (Good) and S (Ok, and Bad,
# which lacks an operand).
folderT() {
  mkdir -p "$1/libs/T/S" "$1/libs/T/G"
  printf 'package T end T;\n' > "$1/libs/T/package.mo"
  printf 'within T; model Top Real z = 2*time; end Top;\n' > "$1/libs/T/Top.mo"
  printf 'within T; package S end S;\n' > "$1/libs/T/S/package.mo"
  printf 'within T.S; model Ok Real w = 4*time; end Ok;\n' > "$1/libs/T/S/Ok.mo"
  printf 'within T.S;\nmodel Bad\n  Real y = 3 * ;\nend Bad;\n' > "$1/libs/T/S/Bad.mo"
  printf 'within T; package G end G;\n' > "$1/libs/T/G/package.mo"
  printf 'within T.G; model Good Real q = 5; end Good;\n' > "$1/libs/T/G/Good.mo"
  snapshot "$1"
}
flattenT='instantiateModel(T.Top);
instantiateModel(T.G.Good);
instantiateModel(T.S.Ok);
instantiateModel(T.S.Bad);
getErrorString();'

echo "== loadModel(T)"
folderT t
session t 'loadModel(T);' 'getErrorString();' "$flattenT" 'getClassNames(T.S);'
echo "== loadModel(T), simulated on both roads"
session t 'loadModel(T);' 'simulate(T.S.Ok, stopTime = 1);' 'val(w, 1);' 'setDebugFlags("tplmode");' \
  'simulate(T.S.Ok, stopTime = 1);' 'val(w, 1);' 'simulate(T.S.Bad);'
echo "== T named on the command line"
session t "$flattenT" -- T
echo "== a model file and T on the command line"
printf 'model M T.S.Ok o; Real v = o.w + 1; end M;\n' > t/M.mo
(cd t && KESTOVALIBRARY="$PWD/libs" "$zub" M.mo T)
echo "== loadFile of T's package.mo"
session t 'loadFile("libs/T/package.mo");' 'getErrorString();' "$flattenT"
echo "== loadFile of a plain file with a syntax error"
printf 'package Q model A Real a = ; end A; model B Real b = 2; end B; end Q;\n' > t/Q.mo
session t 'loadFile("Q.mo");' 'getErrorString();' 'getClassNames();'
# Loaded again in one session: after Bad.mo is mended Bad is whole; after it
# is broken again the session keeps its whole copy of Bad; when Ok.mo then
# does not parse at all (the loader keeps a refused class for it), the
# session keeps its Ok.
echo "== loadModel(T) again, Bad.mo mended, broken again, then Ok.mo cut short"
printf 'within T.S; model Bad Real y = 3 * time; end Bad;\n' > t/Bad.mended
printf 'within T.S; model Ok Real w = 6*time;\n' > t/Ok.cut
session t 'loadModel(T);' 'getErrorString();' 'system("cp Bad.mended libs/T/S/Bad.mo");' 'loadModel(T);' \
  'instantiateModel(T.S.Bad);' 'system("cp orig/T/S/Bad.mo libs/T/S/Bad.mo");' 'loadModel(T);' \
  'getErrorString();' 'instantiateModel(T.S.Bad);' 'instantiateModel(T.S.Ok);' 'system("cp Ok.cut libs/T/S/Ok.mo");' \
  'loadModel(T);' 'getErrorString();' 'instantiateModel(T.S.Ok);' 'instantiateModel(T.S.Bad);' 'instantiateModel(T.Top);'
cp t/orig/T/S/Ok.mo t/libs/T/S/Ok.mo
unchanged t

# A one-file library P whose model A lacks a ";": B is whole; A is refused,
# its edit too, and the save of P, with or without an edit.
onefileP() {
  mkdir -p "$1/libs"
  printf 'package P model A parameter Real k = 1; Real x(start = 0, fixed = true); Real extra = 1 equation der(x) = k; end A; model B Real b = 2; end B; end P;\n' \
    > "$1/libs/P.mo"
  snapshot "$1"
}
echo "== loadModel(P), edits and saves"
onefileP p
session p 'loadModel(P);' 'getErrorString();' 'instantiateModel(P.B);' 'instantiateModel(P.A);' \
  'addComponent(z, Real, P.A);' 'getErrorString();' 'setSourceFile(P, "N.mo");' 'deleteClass(P.A);' \
  'renameClass(P.A, A2);' 'getErrorString();' 'getClassNames(P);' \
  'addComponent(w, Real, P.B);' 'save(P);' 'getErrorString();' 'saveModel("A.mo", P.A);' 'saveAll("all.mo");' \
  'getErrorString();' 'instantiateModel(P.B);'
unchanged p
ls p/A.mo p/all.mo p/N.mo 2>&1 | sed 's/^ls: //'
echo "== P on the command line, saved without an edit"
session p 'instantiateModel(P.B);' 'save(P);' 'getErrorString();' -- P
unchanged p
echo "== a new session loads P as it was"
session p 'loadModel(P);' 'instantiateModel(P.B);'

# A folder library Plant whose Parts.Pipe lacks a ";": the save after an edit
# of Tank is refused naming Pipe.mo, on the command line too.
folderPlant() {
  mkdir -p "$1/libs/Plant/Parts"
  printf 'package Plant end Plant;\n' > "$1/libs/Plant/package.mo"
  printf 'within Plant; model Tank parameter Real A = 2; Real h(start = 1.0, fixed = true); equation der(h) = -0.1*h/A; end Tank;\n' \
    > "$1/libs/Plant/Tank.mo"
  printf 'within Plant; package Parts end Parts;\n' > "$1/libs/Plant/Parts/package.mo"
  printf 'within Plant.Parts; model Pipe parameter Real R = 1; Real q equation q = 1/R; end Pipe;\n' \
    > "$1/libs/Plant/Parts/Pipe.mo"
  snapshot "$1"
}
echo "== Plant on the command line, an edit of Tank saved"
folderPlant plant
session plant 'addComponent(z, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();' -- Plant
unchanged plant
echo "== the same by loadModel"
session plant 'loadModel(Plant);' 'addComponent(z, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();' \
  'save(Plant.Tank);' 'getErrorString();'
unchanged plant
cat plant/libs/Plant/Tank.mo

# A class of the folder given another file of the folder: the save is refused
# naming the rule; given its own file, it is saved.
echo "== setSourceFile to another file of the package's folder"
folderPlant saveas
rm -r saveas/libs/Plant/Parts
snapshot saveas
session saveas 'loadModel(Plant);' 'setSourceFile(Plant.Tank, "libs/Plant/Tank2.mo");' \
  'addComponent(z, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();' 'save(Plant.Tank);' 'getErrorString();'
unchanged saveas
session saveas 'loadModel(Plant);' 'setSourceFile(Plant.Tank, "libs/Plant/Tank.mo");' \
  'addComponent(z, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();'
cat saveas/libs/Plant/Tank.mo
session saveas 'loadModel(Plant);' 'instantiateModel(Plant.Tank);'
