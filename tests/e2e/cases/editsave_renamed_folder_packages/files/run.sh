# Each library copy is edited and saved in one session and reloaded in a new
# one. top: a renamed top-level package saved; taken, file: the same where a
# folder or file of the new name is there; inner: a class inside the renamed
# top-level package saved; sub: a class inside a renamed sub-package saved;
# subtaken: the same where a folder of the new name is there; badname: new
# names that are no plain file names are refused.
zub="$VORAZAZOVAV/bin/zub"
export LC_ALL=C
for d in top taken file inner sub subtaken badname; do cp -R lib "$d"; done
mkdir taken/Lib2 subtaken/Lib/Sub2
touch file/Lib2.mo
mkdir "badname/Lib/'a"
run() { echo "== $1 $2"; KESTOVALIBRARY="$PWD/$1" "$zub" "$2"; }
run top top.mos
run top reload2.mos
ls -R top
for d in taken file; do
  run $d top.mos
  ls $d
  cat $d/Lib/Sub/X.mo
  run $d reload.mos
done
run inner inner.mos
run inner reload2.mos
ls inner
run sub sub.mos
ls -R sub
cat sub/Lib/package.order
run sub reload.mos
run subtaken sub.mos
ls subtaken/Lib
cat subtaken/Lib/package.order subtaken/Lib/Sub/X.mo
run subtaken reload.mos
run badname bad.mos
ls -R badname
cat badname/Lib/package.order
