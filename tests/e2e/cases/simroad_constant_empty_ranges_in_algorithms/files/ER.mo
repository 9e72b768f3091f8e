package ER
  model E
    constant Integer n = 0;
    Real q1;
    Real q2;
    Real q3;
    Real q4;
  algorithm
    q1 := time;
    for i in 3:1 loop q1 := q1 + 1000; end for;
  algorithm
    q2 := time;
    for x in 1.0:0.5:0.0 loop q2 := q2 + 1000*x; end for;
  algorithm
    q3 := time;
    for i in 1:n loop q3 := q3 + 1000; end for;
  algorithm
    q4 := time;
    for i in 2:1, j in 1:2 loop q4 := q4 + 1000; end for;
    for i in 1:2, j in 2:1 loop q4 := q4 + 1000; end for;
    for i in 1:2 loop q4 := q4 + i; end for;
  end E;
end ER;
