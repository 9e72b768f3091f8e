model I
  // Same sizes: the Integer branch is converted to Real.
  parameter Real a[2] = if true then {1, 2} else {1.0, 2.0};
  // Other sizes: the constant condition chooses a branch, Integer or Real.
  parameter Real b[2] = if false then {1, 2, 3} else {1.5, 2.5};
  parameter Real c[3] = if true then {1, 2, 3} else {1.5, 2.5};
end I;
