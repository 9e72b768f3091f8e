model CT
  Real r[4] = cat(1, {1, 2}, {3.5, 4.5});
  Integer i[3] = cat(1, {1}, {2, 3});
  Real m[2,3] = cat(2, [1; 2], [3.0, 4; 5, 6]);
end CT;
