// MyLib uses Modelica, which loading MyLib does not bring in: the first
// class of Modelica it misses is named.
model T
  MyLib.R a;
end T;
