# A copy of the library 3.0.1 whose Blocks/Sources.mo does not parse (its end
# name cut short): a class read through Modelica.Blocks.Sources is refused
# naming it, imported or through a short class definition as when written
# out; a class beside it (Blocks.Math.Gain) flattens.
export LC_ALL=C
mkdir libs
cp -r "$MSL/Modelica" libs/
chmod -R u+w libs
sed -i 's/^end Sources;$/end Source;/' libs/Modelica/Blocks/Sources.mo
cat > V.mo <<'MO'
package V
  model A1
    import Modelica.Blocks.Sources.Sine;
    Sine s;
  end A1;
  model A2
    Modelica.Blocks.Sources.Sine s;
  end A2;
  model A3
    import Modelica.Blocks.Sources;
    Sources.Sine s;
  end A3;
  model A4 = Modelica.Blocks.Sources.Sine;
  model A5
    Modelica.Blocks.Math.Gain g(k = 2);
  equation
    g.u = 1;
  end A5;
end V;
MO
cat > s.mos <<'MOS'
loadModel(Modelica);
getErrorString();
loadFile("V.mo");
instantiateModel(V.A1);
getErrorString();
instantiateModel(V.A2);
getErrorString();
instantiateModel(V.A3);
getErrorString();
instantiateModel(V.A4);
getErrorString();
checkModel(V.A5);
MOS
KESTOVALIBRARY="$PWD/libs" "$VORAZAZOVAV/bin/zub" s.mos
