package Lib
  model Base
    parameter Real k = 1;
    parameter Real m = 1;
  end Base;
  model Ground "ground point"
    extends Base(k = 3, m(start = 2) = 4);
    annotation(defaultComponentName = "ground",
               defaultComponentPrefixes = "inner",
               Documentation(info = "<html>A ground</html>", revisions = "first"));
  end Ground;
  model View
    Tamblet.Position p "marker";
    Real x;
  protected
    Tamblet.PositionSize box;
  end View;
end Lib;
