// Two libraries after the file, each loaded: MyLib uses Modelica, which it
// does not bring in itself.
model T
  MyLib.R a;
  Modelica.Blocks.Sources.Constant c(k=2);
end T;
