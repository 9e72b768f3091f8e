model M "a model"
  Real x(start = 1) "state" annotation(Dialog(group = "a"));
  extends B(k = 2) annotation(Placement(x = 1));
  import A.B "i" annotation(Doc = "i");
equation
  der(x) = -x annotation(Line(points = {{0, 0}, {1, 1}}));
  annotation(Icon(coordinateSystem(extent = {{-100, -100}, {100, 100}})), Documentation(info = "<html></html>"));
end M;
