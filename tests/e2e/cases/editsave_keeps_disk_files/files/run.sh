# Each library copy is edited and saved in one session and reloaded in a new
# one. hand: a file edited by hand since the load is kept; conflict: a save
# that would overwrite such a file writes nothing; two: a class file holding
# two classes keeps both, also when one is renamed; bom: an unchanged file
# beginning with a byte-order mark keeps its bytes; cd: a save after cd
# writes the file that was loaded;
# one: a renamed library of one file moves to the file of its new name;
# onetaken, onedir: the same where a file or folder of that name is there.
zub="$VORAZAZOVAV/bin/zub"
export LC_ALL=C
run() { echo "== $1 $2"; KESTOVALIBRARY="$PWD/$1" "$zub" "$2"; }
for d in hand conflict two bom; do cp -R lib "$d"; done
for d in one onetaken onedir; do cp -R lib1 "$d"; done
touch onetaken/Two.mo
mkdir onedir/Two
run hand hand.mos
cat hand/Lib/A.mo hand/Lib/B.mo
run hand reload.mos
run conflict conflict.mos
cat conflict/Lib/A.mo conflict/Lib/B.mo
run conflict reload.mos
run two two.mos
cat two/Lib/H.mo
run two reload.mos
run bom bom.mos
cmp lib/Lib/M.mo bom/Lib/M.mo && echo "M.mo keeps its bytes"
run bom reload.mos
mkdir -p cd/work
cp P.mo cd.mos cdreload.mos cd/
echo "== cd cd.mos"
(cd cd && "$zub" cd.mos)
ls cd/work
cat cd/P.mo
echo "== cd cdreload.mos"
(cd cd && "$zub" cdreload.mos)
run one one.mos
ls one
cat one/Two.mo
run one reload1.mos
for d in onetaken onedir; do
  run $d one.mos
  ls $d
  cat $d/One.mo
  run $d reload0.mos
done

# The folder library Plant and the file P.mo, written afresh in a folder of
# each case below; the hand edits are made by system() inside the session.
plant() {
  mkdir -p "$1/libs/Plant/Parts"
  printf 'package Plant end Plant;\n' > "$1/libs/Plant/package.mo"
  printf 'within Plant;\nmodel Tank parameter Real A = 2; Real h(start = 1.0, fixed = true); equation der(h) = -0.1*h/A;\nend Tank;\n' > "$1/libs/Plant/Tank.mo"
  printf 'Tank\nParts\n' > "$1/libs/Plant/package.order"
  printf 'within Plant;\npackage Parts end Parts;\n' > "$1/libs/Plant/Parts/package.mo"
  printf 'within Plant.Parts;\nmodel Pipe parameter Real L = 3; end Pipe;\n' > "$1/libs/Plant/Parts/Pipe.mo"
  printf 'within Plant.Parts;\nmodel Pump parameter Real n = 10; Real w = 2*n;\nend Pump;\n' > "$1/libs/Plant/Parts/Pump.mo"
  printf 'Pipe\nPump\n' > "$1/libs/Plant/Parts/package.order"
  printf 'package P\nmodel A parameter Real k = 1; end A;\nend P;\n' > "$1/P.mo"
}
# A session in the folder of the case with KESTOVALIBRARY=<folder>/libs and
# the statements given; then a new one that loads and flattens what was saved.
session() {
  dir=$1; shift
  printf '%s\n' "$@" > "$dir/s.mos"
  (cd "$dir" && KESTOVALIBRARY="$PWD/libs$slash" "$zub" s.mos)
}
slash=
# The session's own writes renew what it knows of the file: saveModel,
# saveAll and saveTotalModel, then an edit and a save.
for w in 'saveModel("P.mo", P)' 'saveAll("P.mo")' 'saveTotalModel("P.mo", P.A)'; do
  echo "== own write: $w"
  rm -rf w && plant w
  session w 'loadFile("P.mo");' 'addComponent(z, Real, P.A);' "$w;" 'addComponent(z2, Real, P.A);' \
    'save(P);' 'getErrorString();'
  session w 'loadFile("P.mo");' 'instantiateModel(P.A);'
done
echo "== own write: saveModel of a folder class"
rm -rf w && plant w
session w 'loadModel(Plant);' 'addComponent(z, Real, Plant.Tank);' 'saveModel("libs/Plant/Tank.mo", Plant.Tank);' \
  'addComponent(z2, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();'
session w 'loadModel(Plant);' 'instantiateModel(Plant.Tank);'
# A reload forgets the files that are gone: Pump.mo removed, or renamed to
# Pump2.mo holding Pump2 and the class renamed back in the session.
echo "== reload: Pump.mo removed"
rm -rf w && plant w
session w 'loadModel(Plant);' 'system("rm libs/Plant/Parts/Pump.mo");' 'loadModel(Plant);' \
  'getClassNames(Plant.Parts);' 'createModel(Plant.Parts.Pump);' \
  'addComponent(n, Real, Plant.Parts.Pump, binding = 5);' 'save(Plant);' 'getErrorString();'
session w 'loadModel(Plant);' 'instantiateModel(Plant.Parts.Pump);'
echo "== reload: Pump.mo renamed to Pump2.mo"
rm -rf w && plant w
session w 'loadModel(Plant);' \
  "system(\"rm libs/Plant/Parts/Pump.mo; echo 'within Plant.Parts; model Pump2 parameter Real n = 10; Real w = 2*n; end Pump2;' > libs/Plant/Parts/Pump2.mo\");" \
  'loadModel(Plant);' 'renameClass(Plant.Parts.Pump2, Pump);' 'save(Plant);' 'getErrorString();'
ls w/libs/Plant/Parts
session w 'loadModel(Plant);' 'instantiateModel(Plant.Parts.Pump);'
# The editor's load keeps the record of the file: after a hand edit it reads
# the file anew (the save then writes k = 5 and z), and alone it refuses a
# save over a hand edit made since.
echo "== editor load after a hand edit"
rm -rf w && plant w
session w 'loadFile("P.mo");' "system(\"sed -i 's/k = 1/k = 5/' P.mo\");" 'loadFileInteractiveQualified("P.mo");' \
  'addComponent(z, Real, P.A);' 'save(P);' 'getErrorString();'
cat w/P.mo
session w 'loadFile("P.mo");' 'instantiateModel(P.A);'
echo "== editor load, then a hand edit"
rm -rf w && plant w
session w 'loadFileInteractiveQualified("P.mo");' "system(\"sed -i 's/k = 1/k = 5/' P.mo\");" \
  'addComponent(z, Real, P.A);' 'save(P);' 'getErrorString();'
cat w/P.mo
# A file named another way is the same file: the library path with a
# trailing slash, a name through "..", and a class placed in Plant from a
# file elsewhere.
echo "== Tank.mo loaded again by another name"
for slash in / ''; do
  rm -rf w && plant w
  session w 'loadModel(Plant);' "system(\"sed -i 's/A = 2/A = 4/' libs/Plant/Tank.mo\");" \
    'loadFile("libs/Plant/Tank.mo");' 'addComponent(z, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();'
  session w 'loadModel(Plant);' 'instantiateModel(Plant.Tank);'
done
mkdir w/work
session w 'loadModel(Plant);' "system(\"sed -i 's/A = 4/A = 6/' libs/Plant/Tank.mo\");" 'cd("work");' \
  'loadFile("../libs/Plant/Tank.mo");' 'addComponent(z2, Real, Plant.Tank);' 'save(Plant);' 'getErrorString();'
session w 'loadModel(Plant);' 'instantiateModel(Plant.Tank);'
echo "== a class placed in Plant from elsewhere"
rm -rf w && plant w
mkdir w/extra
printf 'within Plant;\nmodel Extra Real e = 1; end Extra;\n' > w/extra/Extra.mo
session w 'loadModel(Plant);' 'loadFile("extra/Extra.mo");' 'addComponent(f, Real, Plant.Extra);' 'save(Plant);' \
  'getErrorString();'
cat w/extra/Extra.mo
ls w/libs/Plant
# A library opened by loadFile of its package.mo, renamed and saved.
echo "== loadFile of package.mo, renamed"
rm -rf w && plant w
session w 'loadFile("libs/Plant/package.mo");' 'renameClass(Plant, Works);' 'save(Works);' 'getErrorString();'
ls w/libs w/libs/Works
session w 'loadModel(Works);' 'getClassNames(Works);' 'instantiateModel(Works.Tank);' 'instantiateModel(Works.Parts.Pump);'
# A new class's file replaces no file that another session saved meanwhile.
echo "== a new class's file made meanwhile"
rm -rf w && plant w
printf '%s\n' 'loadModel(Plant);' 'createModel(Plant.N);' 'addComponent(fromB, Real, Plant.N, binding = 2);' \
  'save(Plant);' > w/b.mos
session w 'loadModel(Plant);' "system(\"KESTOVALIBRARY=\$PWD/libs '$zub' b.mos > b.out\");" 'createModel(Plant.N);' \
  'addComponent(fromA, Real, Plant.N, binding = 1);' 'save(Plant);' 'getErrorString();'
cat w/b.out w/libs/Plant/N.mo
# loadFile (and the editor's loadFileInteractive) of a sub-package's
# package.mo: refused where Plant is not stored; with Plant stored, it reads
# Plant.Parts anew.
echo "== loadFile of a sub-package's package.mo"
rm -rf w && plant w
session w 'loadFile("libs/Plant/Parts/package.mo");' 'getErrorString();' 'getClassNames();' \
  'loadFileInteractive("libs/Plant/Parts/package.mo");' 'getErrorString();' 'getClassNames();'
session w 'loadModel(Plant);' "system(\"sed -i 's/L = 3/L = 5/' libs/Plant/Parts/Pipe.mo\");" \
  'loadFile("libs/Plant/Parts/package.mo");' 'getErrorString();' 'getParameterValue(Plant.Parts.Pipe, L);' \
  'getClassNames(Plant.Parts);'
