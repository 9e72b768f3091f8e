package P
  model G
    Real x;
    annotation(Icon(Line(points=[0, 0; 1, 1])), Coordsys(extent=[-50, -50; 50, 50]));
  end G;
end P;
