model M
  type V = Real[3];
  V v[2];
end M;
