# Saves after setSourceFile keep the classes nested in the class, and after a
# loadModel that fails on a syntax error no save writes the broken class; each
# case in a folder of its own, what was saved loaded and flattened by a new
# session.
zub="$VORAZAZOVAV/bin/zub"
export LC_ALL=C
# A session in the folder with KESTOVALIBRARY=<folder>/libs and the
# statements given.
session() {
  dir=$1; shift
  printf '%s\n' "$@" > "$dir/s.mos"
  (cd "$dir" && KESTOVALIBRARY="$PWD/libs" "$zub" s.mos)
}
keeps() { cmp -s "$1" "$2" && echo "$2 keeps its bytes" || { echo "$2 was written:"; cat "$2"; }; }
onefile() {
  mkdir -p "$1"
  printf 'package P model A parameter Real k = 1; end A; model B Real b = 2; end B; end P;\n' > "$1/P.mo"
  cp "$1/P.mo" "$1/P.orig"
}

# The file P.mo named anew, absolute and with "./", by setSourceFile: the
# save keeps A and B.
for name in abs dot; do
  echo "== setSourceFile to P.mo ($name), save"
  onefile $name
  file=./P.mo
  [ $name = abs ] && file="$PWD/$name/P.mo"
  session $name 'loadFile("P.mo");' "setSourceFile(P, \"$file\");" 'save(P);' 'getErrorString();'
  keeps $name/P.orig $name/P.mo
  session $name 'loadFile("P.mo");' 'instantiateModel(P.B);' 'instantiateModel(P.A);'
  echo "== setSourceFile to P.mo ($name), edit, save"
  session $name 'loadFile("P.mo");' "setSourceFile(P, \"$file\");" 'addComponent(z, Real, P.B);' 'save(P);' \
    'getErrorString();'
  session $name 'loadFile("P.mo");' 'instantiateModel(P.B);' 'instantiateModel(P.A);'
done

# A folder library whose package.mo holds Pin and G, named relative by
# setSourceFile: the save keeps them (unchanged, the files stay as they are;
# after an edit of G, package.mo is written with Pin and G, R.mo stays).
echo "== folder library, package.mo named relative"
mkdir -p e/libs/E
printf 'package E\n  connector Pin Real v; flow Real i; end Pin;\n  model G Pin p; equation p.v = 0; end G;\nend E;\n' \
  > e/libs/E/package.mo
printf 'within E; model R Pin p, n; equation p.v - n.v = p.i; p.i + n.i = 0; end R;\n' > e/libs/E/R.mo
cp e/libs/E/package.mo e/package.orig
cp e/libs/E/R.mo e/R.orig
session e 'loadModel(E);' 'setSourceFile(E, "libs/E/package.mo");' 'save(E);' 'getErrorString();'
keeps e/package.orig e/libs/E/package.mo
keeps e/R.orig e/libs/E/R.mo
session e 'loadModel(E);' 'instantiateModel(E.G);' 'instantiateModel(E.R);'
session e 'loadModel(E);' 'setSourceFile(E, "libs/E/package.mo");' 'addComponent(w, Real, E.G);' 'save(E);' \
  'getErrorString();'
keeps e/R.orig e/libs/E/R.mo
session e 'loadModel(E);' 'instantiateModel(E.G);' 'instantiateModel(E.R);'

# A class made in the session, with a class inside, given a file.
echo "== a class made in the session"
mkdir np
session np 'createModel(NP);' 'createModel(NP.M1);' 'addComponent(y, Real, NP.M1, binding = 2);' \
  'setSourceFile(NP, "NP.mo");' 'save(NP);' 'getErrorString();'
session np 'loadFile("NP.mo");' 'instantiateModel(NP.M1);'

# A one-file package given a new file: N.mo holds P with A, k and z; P.mo
# stays as it was.
echo "== a one-file package given a new file"
mkdir n
printf 'package P model A parameter Real k = 1; end A; end P;\n' > n/P.mo
cp n/P.mo n/P.orig
session n 'loadFile("P.mo");' 'setSourceFile(P, "N.mo");' 'addComponent(z, Real, P.A);' 'save(P);' \
  'getErrorString();'
keeps n/P.orig n/P.mo
session n 'loadFile("N.mo");' 'instantiateModel(P.A);'

# A class inside a one-file package given a file of its own: the save of
# the package writes A to A.mo (placed by its within clause) and P.mo
# without it.
echo "== a class inside given a file of its own"
onefile own
session own 'loadFile("P.mo");' 'setSourceFile(P.A, "A.mo");' 'save(P);' 'getErrorString();'
cat own/P.mo own/A.mo
session own 'loadFile("P.mo");' 'loadFile("A.mo");' 'instantiateModel(P.A);' 'instantiateModel(P.B);'

# A library whose file lacks a ";": loadModel answers false and keeps P with
# A refused, so the edit of A and the save fail and the file keeps its bytes.
echo "== loadModel of a library with a syntax error"
mkdir -p bad/libs
printf 'package P model A parameter Real k = 1; Real x(start = 0, fixed = true); Real extra = 1 equation der(x) = k; end A; end P;\n' \
  > bad/libs/P.mo
cp bad/libs/P.mo bad/P.orig
session bad 'loadModel(P);' 'getErrorString();' 'getClassNames();' 'addComponent(z, Real, P.A);' 'save(P);' \
  'getErrorString();'
keeps bad/P.orig bad/libs/P.mo

# A library loaded before, whose Tank.mo loses a ";" by a hand edit: the
# load again answers false and the session keeps the Tank it held; the
# save of an edit is refused, as Tank.mo changed on disk, and writes nothing.
echo "== loadModel again after a hand edit with a syntax error"
mkdir -p plant/libs/Plant
printf 'package Plant end Plant;\n' > plant/libs/Plant/package.mo
printf 'within Plant; model Tank parameter Real A = 2; Real h(start = 1.0, fixed = true); equation der(h) = -0.1*h/A; end Tank;\n' \
  > plant/libs/Plant/Tank.mo
printf 'within Plant; model Tank parameter Real A = 4; Real h(start = 1.0, fixed = true) equation der(h) = -0.1*h/A; end Tank;\n' \
  > plant/Tank.edited
cp plant/libs/Plant/package.mo plant/package.orig
session plant 'loadModel(Plant);' 'system("cp Tank.edited libs/Plant/Tank.mo");' 'loadModel(Plant);' \
  'getErrorString();' 'instantiateModel(Plant.Tank);' 'addComponent(z, Real, Plant.Tank);' 'save(Plant);' \
  'getErrorString();'
keeps plant/Tank.edited plant/libs/Plant/Tank.mo
keeps plant/package.orig plant/libs/Plant/package.mo
