# Beside a class not loaded whole: renames of other classes act, saveModel
# never writes over the file that holds it, a library file that does not
# parse at all leaves out only its own class, and a name not found inside a
# class not loaded whole names that class. Each case in a folder of its own;
# every file is compared byte for byte afterwards.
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

# T: Top, S (Ok and Bad, which lacks an operand) and G (Good).
folderT() {
  rm -rf "$1"; mkdir -p "$1/libs/T/S" "$1/libs/T/G"
  printf 'package T\n  constant Real c0 = 1;\nend T;\n' > "$1/libs/T/package.mo"
  printf 'Top\nS\nG\n' > "$1/libs/T/package.order"
  printf 'within T;\nmodel Top\n  Real z = 2*time;\nend Top;\n' > "$1/libs/T/Top.mo"
  printf 'within T;\npackage S\nend S;\n' > "$1/libs/T/S/package.mo"
  printf 'within T.S;\nmodel Ok\n  Real w = 4*time;\nend Ok;\n' > "$1/libs/T/S/Ok.mo"
  printf 'within T.S;\nmodel Bad\n  Real y = 3 * ;\nend Bad;\n' > "$1/libs/T/S/Bad.mo"
  printf 'within T;\npackage G\nend G;\n' > "$1/libs/T/G/package.mo"
  printf 'within T.G;\nmodel Good\n  Real q = 5;\nend Good;\n' > "$1/libs/T/G/Good.mo"
  printf 'model U Real u = 1; end U;\n' > "$1/U.mo"
  snapshot "$1"
}
renames='createModel(V);
renameClass(V, V2);
renameClass(U, U2);
save(U2);
getErrorString();'
refused='renameClass(T.S, S2);
deleteClass(T.S);
renameClass(T.S.Bad, Bad2);
getErrorString();
renameClass(T.G.Good, Good2);
deleteClass(T.S.Ok);'

echo "== renames beside T.S.Bad, by loadModel"
folderT r
session r 'loadModel(T);' 'loadFile("U.mo");' "$renames" "$refused"
unchanged r
cat r/U2.mo; ls r/U.mo 2>&1 | sed 's/^ls: //'
echo "== the same with T on the command line"
folderT r
session r 'loadFile("U.mo");' "$renames" "$refused" -- T
unchanged r
cat r/U2.mo

# P.mo: P.Q.R.M lacks an operand (line 5); N, QA and PB are whole.
onefileP() {
  rm -rf "$1"; mkdir -p "$1/libs"
  printf '%s\n' 'package P' '  package Q' '    package R' '      model M' '        Real m = 2 * ;' '      end M;' \
    '      model N' '        Real n = 7;' '      end N;' '    end R;' '    model QA' '      Real qa = 1;' '    end QA;' \
    '  end Q;' '  model PB' '    Real pb = 3;' '  end PB;' 'end P;' > "$1/libs/P.mo"
  snapshot "$1"
}
saves='saveModel("libs/P.mo", P.PB);
getErrorString();
saveModel("./libs/../libs/P.mo", P.Q.R.N);
saveModel("q.mo", P.Q);
saveAll("libs/P.mo");
saveTotalModel("libs/P.mo", P.PB);
saveModel("n.mo", P.Q.R.N);'
echo "== saveModel over P.mo, by loadModel"
onefileP p
session p 'loadModel(P);' "$saves"
unchanged p
cat p/n.mo; ls p/q.mo 2>&1 | sed 's/^ls: //'
echo "== the same with P on the command line"
onefileP p
session p "$saves" -- P
unchanged p
echo "== a new session loads P as it was"
session p 'loadModel(P);' 'instantiateModel(P.Q.R.N);'

flattenT='instantiateModel(T.Top);
instantiateModel(T.G.Good);
instantiateModel(T.S.Ok);
instantiateModel(T.S.Bad);
getErrorString();'
echo "== Top.mo does not parse (end Tpo)"
folderT u
printf 'within T;\nmodel Top\n  Real z = 2*time;\nend Tpo;\n' > u/libs/T/Top.mo
snapshot u
session u 'loadModel(T);' 'getErrorString();' "$flattenT" 'getClassNames(T);' 'addComponent(z9, Real, T.Top);' \
  'saveModel("libs/T/Top.mo", T.G.Good);' 'getErrorString();'
echo "== the same on the command line, an edit of Good saved"
session u "$flattenT" 'addComponent(z9, Real, T.G.Good);' 'save(T);' 'getErrorString();' -- T
unchanged u
cat u/libs/T/G/Good.mo
echo "== a file of S cut short, and S's package.mo lacking its last end"
folderT v
rm v/libs/T/S/Bad.mo
printf 'within T.S; model Ok2 Real v = 1; end Okk;\n' > v/libs/T/S/Ok2.mo
printf 'within T;\npackage G\n' > v/libs/T/G/package.mo
snapshot v
session v 'loadModel(T);' 'getErrorString();' 'instantiateModel(T.S.Ok);' 'instantiateModel(T.S.Ok2);' \
  'instantiateModel(T.G);' 'instantiateModel(T.G.Good);' 'getErrorString();' 'getClassNames(T.G);' \
  'addComponent(z9, Real, T.G.Good);' 'addComponent(z9, Real, T.Top);' 'save(T);' 'getErrorString();'
unchanged v
cat v/libs/T/Top.mo
echo "== a one-file library that does not parse at all"
mkdir -p v/libs
printf 'package Q model A Real a = 1; end A; end Qq;\n' > v/libs/Q.mo
session v 'loadModel(Q);' 'getErrorString();' 'getClassNames();'

echo "== a name whose declaration was skipped in S"
folderT k
printf 'within T;\npackage S\n  constant Real k = 3 * ;\nend S;\n' > k/libs/T/S/package.mo
printf 'within T.S;\nmodel UsesK\n  Real v = k;\nend UsesK;\n' > k/libs/T/S/UsesK.mo
printf 'within T;\nmodel Top\n  Real z = S.k;\nend Top;\n' > k/libs/T/Top.mo
printf 'model Out Real a = T.c0 + T.G.nope; end Out;\nmodel Out2 Real a = T.c0; end Out2;\n' > k/O.mo
session k 'loadModel(T);' 'getErrorString();' 'instantiateModel(T.S.UsesK);' 'getErrorString();' \
  'instantiateModel(T.S.Ok);' 'instantiateModel(T.Top);' 'getErrorString();' 'loadFile("O.mo");' \
  'instantiateModel(Out);' 'getErrorString();' 'instantiateModel(Out2);'
session k 'instantiateModel(T.S.UsesK);' 'getErrorString();' -- T
