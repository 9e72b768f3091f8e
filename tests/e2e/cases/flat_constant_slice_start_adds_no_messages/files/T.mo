// A failing model lists every message: a slice of a constant in a start
// value adds none, since the slice has a value element by element.
package Gas
  constant Integer nX = 2;
  constant Real reference_X[nX] = {0.7, 0.3};
  model BP
    Real Xi[nX](start = reference_X[1:nX]);
  end BP;
end Gas;
model T
  Gas.BP b;
  Real y = undefinedName;
end T;
