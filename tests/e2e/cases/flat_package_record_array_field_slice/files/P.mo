package P
  record DR
    String name;
    Real MM;
  end DR;
  package Data
    constant DR A(name = "A", MM = 2);
    constant DR B(name = "B", MM = 3);
    constant DR C(name = "C", MM = 5);
  end Data;
  package Mix
    constant DR[:] data = {Data.A, Data.B, Data.C};
    constant Real MMX[size(data, 1)] = data[:].MM;
    constant String names[:] = data[:].name;
    constant DR d = Data.B;
    constant Real m = d.MM + data[3].MM;
    model M
      Real x = MMX[2] * time;
      parameter String n = names[1] + names[3];
      Real z[2] = data[2:3].MM;
      Real w[2] = data[{3, 1}].MM;
      Real y = m;
    end M;
  end Mix;
end P;
model T
  extends P.Mix.M;
  Real u[2] = P.Mix.data[{1, 3}].MM;
  parameter String s = P.Mix.data[2].name;
end T;
