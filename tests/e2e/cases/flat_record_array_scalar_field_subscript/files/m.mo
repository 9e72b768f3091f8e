package Gases
  record Data
    Real MM;
  end Data;
  constant Data data[2] = {Data(MM = 0.028), Data(MM = 0.032)};
end Gases;
model ScalarFieldSubscript
  // The subscript belongs on the element: Gases.data[2].MM.
  Real MM2 = Gases.data.MM[2];
end ScalarFieldSubscript;
