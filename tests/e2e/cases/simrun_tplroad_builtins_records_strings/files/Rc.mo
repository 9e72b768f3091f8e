package Rc
  record DataRecord
    Real MM;
    Real a;
  end DataRecord;
  constant DataRecord N2(MM = 0.5, a = 3);
  function h_T
    input DataRecord data;
    input Real T;
    output Real h;
  algorithm
    h := data.a*T + data.MM;
  end h_T;
  model M
    Real y = h_T(DataRecord(MM = 0.028, a = 2), time);
    Real z = h_T(N2, time);
  end M;
end Rc;
