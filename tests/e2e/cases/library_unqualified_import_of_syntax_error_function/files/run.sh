# A copy of the library 3.0.1 whose Modelica.Math.sinh does not parse (its
# input declaration cut short): the function is refused naming it however
# a call reaches it, imported by name, through the unqualified import of
# Modelica.Math or by its path, never read as the built-in sinh. Through
# Modelica.Math, loaded whole beside it, cosh is the library's, and a call
# of sinh that reaches no import is the built-in.
export LC_ALL=C
mkdir libs
cp -r "$MSL/Modelica" libs/
chmod -R u+w libs
sed -i '4496s/^  input Real u;$/  input Real u = ;/' libs/Modelica/Math/package.mo
cat > W.mo <<'MO'
package W
  model S1
    import Modelica.Math.sinh;
    Real y = sinh(time);
  end S1;
  model S2
    import Modelica.Math.*;
    Real y = sinh(time);
  end S2;
  model S3
    Real y = Modelica.Math.sinh(time);
  end S3;
  model S4
    import Modelica.Math.*;
    Real y = cosh(time);
  end S4;
  model S5
    Real y = sinh(time);
    Real z = Modelica.Math.cosh(time);
  end S5;
end W;
MO
cat > s.mos <<'MOS'
loadModel(Modelica);
getErrorString();
loadFile("W.mo");
simulate(W.S1, stopTime = 1);
getErrorString();
simulate(W.S2, stopTime = 1);
getErrorString();
checkModel(W.S3);
getErrorString();
checkModel(W.S4);
getErrorString();
r := simulate(W.S5, stopTime = 1);
{val(y, 0.5), val(z, 0.5)};
getErrorString();
MOS
KESTOVALIBRARY="$PWD/libs" "$VORAZAZOVAV/bin/zub" s.mos
for f in W.S1 W.S1_res.plt W.S2 W.S2_res.plt; do [ -e "$f" ] && echo "$f was written"; done
echo "W.S1 and W.S2 wrote no simulator and no result file"
