package MB "a shape whose base class lives in a package that was not loaded"
  package Visualizers
    model Shape
      extends ModelicaServices.Animation.Shape;
      Real x;
    equation
      x = 1;
    end Shape;
  end Visualizers;
  model Pend
    Visualizers.Shape s;
  end Pend;
end MB;
