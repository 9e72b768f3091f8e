#!/bin/sh
# The exports of real models read back by the tools they are meant for: the
# matrix scripts loaded by octave, the XML documents read by xmllint and by
# python3's parser, their structure checked. Exits 77 (skipped) when octave,
# xmllint or python3 is not there.
#
# With the library folder given, the matrix scripts of library examples
# whose conditions compare with parameters and negated names load as well.
#
# Usage: export_checks.sh ZUB [LIBRARY_DIR]
zub=$1
lib=$2
case $zub in /*) ;; *) zub=$(pwd)/$zub ;; esac
case $lib in /* | "") ;; *) lib=$(pwd)/$lib ;; esac
for tool in octave-cli xmllint python3; do
  if ! command -v $tool > /dev/null 2>&1; then
    echo "$tool not found: skipped"
    exit 77
  fi
done
work=$(mktemp -d /tmp/zub-export-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
mkdir tmp
export TMPDIR="$work/tmp"
export VORAZAZOVAV="$(dirname "$(dirname "$zub")")"
failed=0
fail() {
  echo "FAIL $*"
  failed=1
}

cat > F.mo <<'EOF'
model F
  parameter Real p = 2;
  Real x(start = 1);
  Real u;
  Real w;
  Real v;
  Boolean b;
  Real c(start = 0);
equation
  der(x) = -p * x * x;
  u = sin(time);
  w = 2 * u;
  v = if b then u else w;
  b = time > 0.5;
  when b then
    c = pre(c) + 1;
  end when;
end F;
EOF
cat > Q.mo <<'EOF'
model Q
  Real 'q v'(start = 1) "the body's speed";
  Real a;
algorithm
  a := 2 * 'q v';
equation
  der('q v') = -a;
end Q;
EOF
cat > X.mo <<'EOF'
model X "checks & <balances>"
  parameter Real k = 2 "gain & <offset>";
  Real x(start = 1) "the body's position";
  Real y "y < limit";
  Boolean low;
  String s = "a \"quoted\" & <text>";
equation
  low = x < 0.5;
  der(x) = if low then -k * x else -x;
  y = if x < 0.5 then 1 else 2;
end X;
EOF
cat > G.mo <<'EOF'
package G
  function f
    input Real a;
    output Real b;
  algorithm
    b := if a < 1 then 2 * a else a;
  end f;
  function 'f g'
    input Real a;
    output Real b;
  algorithm
    b := 3 * a;
  end 'f g';
  model M
    Real x(start = 1);
    Real w;
  equation
    der(x) = -f(x);
    w = 'f g'(x);
  end M;
end G;
EOF
cat > H.mo <<'EOF'
model H
  parameter Real c = 0.5;
  Real x(start = 0, fixed = true);
  Real y;
  Real z;
equation
  der(x) = 1;
  y = if x > c then 1 else 2;
  z = if x <= -c then 3 else if x < 0.25 then 4 else 5;
end H;
EOF
cat > s.mos <<'EOF'
loadFile("G.mo");
r := dumpXMLDAE(G.M, addMathMLCode = true);
loadFile("F.mo");
loadFile("Q.mo");
loadFile("X.mo");
exportDAEtoMatlab(F, fileNamePrefix = "rules");
exportDAEtoMatlab(Q);
loadFile("H.mo");
exportDAEtoMatlab(H);
r := dumpXMLDAE(X, addOriginalIncidenceMatrix = true, addSolvingInfo = true, addMathMLCode = true);
r := dumpXMLDAE(X, fileNamePrefix = "q", dumpResiduals = true);
b := true;
dumpXMLDAE(X, asInSimulationCode = b, fileNamePrefix = "never");
r := dumpXMLDAE(X, asInSimulationCode = true, fileNamePrefix = "sim", addMathMLCode = true);
cd();
r := dumpXMLDAE(X, storeInTemp = true, fileNamePrefix = "intemp");
cd();
getTempDirectoryPath();
EOF
"$zub" s.mos > out.txt 2> err.txt || fail "zub s.mos exited with $?"

# The replies of the scripted calls.
grep -qx '"The equation system was dumped to Matlab file:rules_imatrix.m"' out.txt || fail "reply of rules"
grep -qx '{"Xml dump error",""}' out.txt || fail "a Boolean variable as asInSimulationCode is refused"
[ -e never.xml ] && fail "a refused dump wrote never.xml"
dirs=$(grep -x '"[^"]*"' out.txt | grep -v 'Matlab file' | tr -d '"')
before=$(echo "$dirs" | sed -n 1p)
after=$(echo "$dirs" | sed -n 2p)
temp=$(echo "$dirs" | sed -n 3p)
[ "$before" = "$work" ] || fail "cd() before the dump in the temporary directory: $before"
[ "$after" = "$before" ] || fail "cd() after storeInTemp: $after"
[ -e "$temp/intemp.xml" ] || fail "storeInTemp wrote no $temp/intemp.xml"
[ -e intemp.xml ] && fail "storeInTemp wrote into the current directory"

# The relations of the conditional entries of a script, as octave reads
# them: one line "operand|symbol" each, a number operand written %g.
cat > relations.m <<'EOF'
function relations(file)
  source(file);
  walk(IM);
end
function walk(c)
  if !iscell(c)
    return;
  end
  if numel(c) >= 3 && ischar(c{1}) && strcmp(c{1}, "if") && !strcmp(c{2}, "true")
    if ischar(c{2})
      printf("%s|%s\n", c{2}, c{3});
    else
      printf("%g|%s\n", c{2}, c{3});
    end
  end
  for k = 1:numel(c)
    walk(c{k});
  end
end
EOF
relations() {
  octave-cli -q --no-window-system --eval "relations('$1')" 2> /dev/null | sort
}
[ "$(relations H_imatrix.m)" = "$(printf '%s\n' '-c| <= ' '0.25| < ' 'c| > ')" ] ||
  fail "relations of H: $(relations H_imatrix.m)"

# The scripts load, and read back what the models hold.
octave-cli -q --no-window-system --eval '
  source("rules_imatrix.m");
  assert(numel(IM), 6);
  assert(iscell(IM{3}{2}));
  assert(IM{3}{2}{1}, "if");
  assert(EqStr{5}, "when b then c = 1.0 + pre(c); end when;");
  assert(IM{5}, {1, 1});
  source("Q_imatrix.m");
  assert(VL{2}, "'"'"'q v'"'"'");
  assert(EqStr{1}, "Algorithm no: 0");
  assert(any(strcmp(OldEqStr, "Real '"'"'q v'"'"'(start = 1.0) \"the body'"'"'s speed\";")));
  disp("octave ok");
' > octave.txt 2> octave.err
grep -qx 'octave ok' octave.txt || { fail "octave"; cat octave.txt octave.err; }

if [ -n "$lib" ] && [ -d "$lib/Modelica" ]; then
  cat > lib.mos <<'EOF'
loadModel(Modelica);
exportDAEtoMatlab(Modelica.Mechanics.Rotational.Examples.First, fileNamePrefix = "First");
exportDAEtoMatlab(Modelica.Electrical.Analog.Examples.ChuaCircuit, fileNamePrefix = "Chua");
exportDAEtoMatlab(Modelica.Electrical.Analog.Examples.CauerLowPassAnalog, fileNamePrefix = "Cauer");
EOF
  KESTOVALIBRARY="$lib" "$zub" lib.mos > lib.txt 2>&1 || fail "zub lib.mos exited with $?"
  [ "$(relations First_imatrix.m)" = "sine.startTime| < " ] || fail "relations of First: $(relations First_imatrix.m)"
  [ "$(relations Chua_imatrix.m)" = "$(printf '%s\n' '-Nr.Ve| < ' 'Nr.Ve| > ')" ] ||
    fail "relations of ChuaCircuit: $(relations Chua_imatrix.m)"
  [ "$(relations Cauer_imatrix.m)" = "V.signalSource.startTime| < " ] ||
    fail "relations of CauerLowPassAnalog: $(relations Cauer_imatrix.m)"
else
  echo "library folder not given: library scripts not checked"
fi

for f in X.xml q.xml sim.xml G.M.xml "$temp/intemp.xml"; do
  xmllint --noout "$f" || fail "xmllint $f"
done

python3 - X.xml sim.xml q.xml G.M.xml <<'EOF' || failed=1
import sys
import xml.etree.ElementTree as ET

MATHML = "{http://www.w3.org/1998/Math/MathML}"
ORDER = ["variables", "equations", "simpleEquations", "initialEquations", "zeroCrossingList",
         "arrayOfEquations", "algorithms", "functions", "additionalInfo"]
HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<dae xmlns:p1="http://www.w3.org/1998/Math/MathML"\n\t' + ' ' * 46 +
        'xmlns:xlink="http://www.w3.org/1999/xlink"\n\t' + ' ' * 46 +
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"\n\t' + ' ' * 46 +
        'xsi:noNamespaceSchemaLocation="dae.xsd">\n')
EQUATIONS = ("equation", "solvedEquation", "residualEquation", "whenEquation")
bad = []

def check(cond, what):
    if not cond:
        bad.append(what)

def members(section):
    if section.tag.endswith("Variables"):
        return section.find("variablesList").findall("variable")
    return list(section)

def document(name, solving, mathml):
    text = open(name, encoding="utf-8").read()
    check(text.startswith(HEAD), name + ": declaration and root tag")
    root = ET.fromstring(text)
    tags = [c.tag for c in root]
    check(tags == [t for t in ORDER if t in tags], name + ": sections in order " + str(tags))
    for e in root.iter():
        if "dimension" in e.attrib and e.tag != "variables":
            check(int(e.get("dimension")) == len(members(e)), name + ": dimension of " + e.tag)
    variables = root.find("variables")
    subs = [s for s in variables if s.tag.endswith("Variables")]
    check(int(variables.get("dimension")) == sum(int(s.get("dimension")) for s in subs),
          name + ": variables dimension")
    eqs = root.find("equations")
    if mathml:
        for eq in eqs:
            if eq.tag in EQUATIONS:
                check(eq.find("MathML/" + MATHML + "math") is not None, name + ": MathML of " + eq.tag)
    if solving:
        info = root.find("additionalInfo")
        rows = info.findall("originalIncidenceMatrix/MathML/" + MATHML + "math/" + MATHML + "matrix/" +
                            MATHML + "matrixrow")
        check(len(rows) == len(eqs), name + ": a matrix row per equation")
        ordered = variables.find("orderedVariables")
        solved = info.findall("solvingInfo/matchingAlgorithm/solvedIn")
        check(len(solved) == int(ordered.get("dimension")), name + ": a solvedIn per variable")
        covered = sorted(int(e.get("equationId")) for e in
                         info.findall("solvingInfo/bltRepresentation/bltBlock/involvedEquation"))
        check(covered == list(range(1, len(eqs) + 1)), name + ": blocks cover every equation once")
    return root

def comments(root):
    return {v.get("name"): v.get("comment") for v in root.iter("variable") if v.get("name")}

x = document(sys.argv[1], True, True)
c = comments(x)
check(c.get("k") == "gain & <offset>", "description of k: " + str(c.get("k")))
check(c.get("x") == "the body's position", "description of x")
check(c.get("y") == "y < limit", "description of y")
texts = [(eq.text or "").strip("\n") for eq in x.find("equations")]
check("low = x < 0.5" in texts, "equation text with a relation: " + str(texts))
check('s := "a \\"quoted\\" & <text>"' in [(e.text or "").strip("\n") for e in x.iter("solvedEquation")],
      "solved equation of the string")
document(sys.argv[2], False, True)
document(sys.argv[3], False, False)
g = document(sys.argv[4], False, True)
impl = [f.get("ModelicaImplementation") for f in g.iter("function") if f.get("name") == "G.f"]
check(len(impl) == 1 and impl[0].startswith("function G.f\ninput Real a;\n") and
      "  b := if a < 1.0 then 2.0 * a else a;\nend G.f;\n" in impl[0], "function text: " + str(impl))
for b in bad:
    print("FAIL " + b)
sys.exit(1 if bad else 0)
EOF

# The solving information is that of the system the document holds, with
# and without the translation for simulation code and on every combination
# of the options: M5 has the loop of a and b, XA four blocks of one equation.
cat > M5.mo <<'EOF'
model M5
  parameter Real k = 1, cst = 0.3;
  Real a, b, c(start = 1, fixed = true);
equation
  a = b + cst;
  b = 0.5*a*sin(a) - c;
  der(c) = -k*c + a;
end M5;
EOF
cat > XA.mo <<'EOF'
model XA
  Real x(start = 1, fixed = true), y, z, w;
  parameter Real a = 2, b = 3;
equation
  der(x) = -a*x + b/(a*x + 1) - (y - z);
  y = (x + a)^2 - x^(a - 1);
  z = sin(x)*cos(time) + exp(-x)/b;
  w = if x > 0.5 then a - x else log(1 + x^2) + log10(2 + x);
end XA;
EOF
{
  echo 'loadFile("M5.mo"); loadFile("XA.mo");'
  for m in M5 XA; do for sim in true false; do for mat in true false; do for sol in true false; do
    echo "dumpXMLDAE($m, asInSimulationCode = $sim, addOriginalIncidenceMatrix = $mat, addSolvingInfo = $sol, addMathMLCode = $sim, dumpResiduals = $mat, fileNamePrefix = \"s_${m}_${sim}_${mat}_${sol}\");"
  done; done; done; done
} > solving.mos
"$zub" solving.mos > solving.txt 2>&1 || fail "zub solving.mos exited with $?"
[ "$(grep -c 'The model has been dumped to xml file' solving.txt)" = 16 ] ||
  fail "solving exports: $(grep -v '^true$' solving.txt | head -c 600)"
python3 - <<'EOF' || failed=1
import itertools
import re
import xml.etree.ElementTree as ET

MATHML = "{http://www.w3.org/1998/Math/MathML}"
bad = []

def read(name):
    root = ET.parse(name).getroot()
    names = [v.get("name").lstrip("$") for v in root.find("variables/orderedVariables/variablesList")]
    # Each equation by the name on its left (plain or residual form).
    eqs = [re.match(r"der\(\w+\)|\w+", (e.text or "").strip().replace("$DER$", "der(").replace("$", "")
                    .replace("der(c", "der(c)").replace("der(x", "der(x)")).group(0) for e in root.find("equations")]
    info = root.find("additionalInfo")
    rows = None if info is None else [[int(c.text) for c in r] for r in info.iter(MATHML + "matrixrow")]
    solving = None if info is None else info.find("solvingInfo")
    solved = None if solving is None else [(names[int(s.get("variableId")) - 1], int(s.get("equationId")))
                                           for s in solving.iter("solvedIn")]
    blocks = None if solving is None else [[int(e.get("equationId")) for e in b] for b in solving.iter("bltBlock")]
    return names, eqs, info is not None and info.find("originalIncidenceMatrix") is not None, rows, solved, blocks

for model in ("M5", "XA"):
    plain = {}
    for sim, mat, sol in itertools.product(("true", "false"), repeat=3):
        name = "s_%s_%s_%s_%s.xml" % (model, sim, mat, sol)
        names, eqs, matrix, rows, solved, blocks = read(name)
        if matrix != (mat == "true") or (solved is not None) != (sol == "true"):
            bad.append(name + ": additionalInfo as the options ask")
        if matrix and len(rows) != len(eqs):
            bad.append(name + ": %d matrix rows for %d equations" % (len(rows), len(eqs)))
        if sol == "true":
            # Each ordered variable is solved in an equation of the document,
            # each equation is in one block.
            at = {v: eqs[e - 1] if 0 < e <= len(eqs) else "none" for v, e in solved}
            if len(solved) != len(names) or sorted(e for b in blocks for e in b) != list(range(1, len(eqs) + 1)):
                bad.append(name + ": matching %s, blocks %s" % (solved, blocks))
            elif model == "M5":
                if eqs != ["a", "b", "der(c)"] or at != {"a": "a", "b": "b", "c": "der(c)"} or blocks != [[2, 1], [3]]:
                    bad.append(name + ": solving " + str((eqs, at, blocks)))
            else:
                if at != {"w": "w", "x": "der(x)", "y": "y", "z": "z"}:
                    bad.append(name + ": solved in " + str(at))
                first = [eqs[b[0] - 1][0] for b in blocks]
                if len(blocks) != 4 or first.index("d") < max(first.index("y"), first.index("z")):
                    bad.append(name + ": blocks " + str(blocks))
        # The translation for simulation code changes no number.
        if plain.setdefault((mat, sol), (rows, solved, blocks)) != (rows, solved, blocks):
            bad.append(name + ": differs from the export without asInSimulationCode")
for b in bad:
    print("FAIL " + b)
raise SystemExit(1 if bad else 0)
EOF

[ $failed -eq 0 ] && echo "ok   exports read back"
exit $failed
