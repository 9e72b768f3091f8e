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
