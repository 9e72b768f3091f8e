model Y2 Real x[2, 2, 2]; algorithm for i in 1:2 loop x[:, :, i] := {{1, 2}, {3, 4}}*i*time; end for; end Y2;
