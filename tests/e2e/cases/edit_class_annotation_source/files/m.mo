model M
  Real x;
  annotation(Icon(a = 1), Documentation(info = "i"));
end M;
