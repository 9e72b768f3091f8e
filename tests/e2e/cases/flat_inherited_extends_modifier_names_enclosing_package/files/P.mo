package Interfaces
  partial package Base
    record FC
      Real mm;
    end FC;
    constant FC[1] fc;
    constant Real k;
    constant Real j;
  end Base;
end Interfaces;
package Water
  constant Interfaces.Base.FC[1] waterConstants(each mm = 0.018);
  constant Real shared = 5;
  constant Real own = 1;
  partial package Medium
    constant Real own = 2;
    extends Interfaces.Base(fc = waterConstants, k = shared, j = own);
  end Medium;
end Water;
package Steam
  extends Water.Medium;
end Steam;
model T
  Real mm = Steam.fc[1].mm;
  Real k = Steam.k;
  Real j = Steam.j;
end T;
