model R
  record Point "a point"
    Real x = 1;
    Real y;
  end Point;
  Point p(y = 2);
  Point q;
  Point r = Point(3, 4);
equation
  q = p;
end R;
