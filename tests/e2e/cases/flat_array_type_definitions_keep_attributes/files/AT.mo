// The element type's attributes and the array type's own modifier reach
// every element, under the component's modifier.
model AT
  type Voltage = Real(unit = "V", start = 1);
  type V3 = Voltage[3](each min = 0);
  type M23 = V3[2];
  type W3 = Real[3](each unit = "W");
  type Axis = Real[3](each final unit = "1");
  V3 a(start = {1, 2, 3});
  M23 m;
  W3 w;
  Axis n = {0, 0, 1};
  Voltage c[2];
end AT;
