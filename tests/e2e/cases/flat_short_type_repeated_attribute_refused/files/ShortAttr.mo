model ShortAttr
  type Pos = Real(min = 0, min = 1);
  Pos p = 1;
end ShortAttr;
