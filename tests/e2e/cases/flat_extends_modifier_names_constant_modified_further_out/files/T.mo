package Base
  constant Real j = 1;
end Base;
record FC
  Real mm;
  Real tc = 1;
end FC;
package RecBase
  constant FC fc = FC(mm = 1);
  constant Real mm = fc.mm;
end RecBase;
package ArrBase
  constant Real v[2] = {1, 1};
  constant Real s = v[1] + v[2];
end ArrBase;
model ParBase
  parameter Real j = 1;
end ParBase;
package Water
  package Medium
    constant Real own = 2;
    extends Base(j = own);
  end Medium;
  package RecMedium
    constant FC own = FC(mm = 2, tc = 3);
    extends RecBase(fc = own);
  end RecMedium;
  package RecFieldMedium
    constant FC own(mm = 2, tc = 3);
    extends RecBase(fc = own);
  end RecFieldMedium;
  package ArrMedium
    constant Real own[2] = {2, 2};
    extends ArrBase(v = own);
  end ArrMedium;
  model Part
    parameter Real own = 2;
    extends ParBase(j = own);
  end Part;
end Water;
package Steam
  extends Water.Medium(own = 7);
end Steam;
package RecSteam
  extends Water.RecMedium(own = FC(mm = 7, tc = 8));
end RecSteam;
package RecFieldSteam
  extends Water.RecFieldMedium(own(mm = 9));
end RecFieldSteam;
package ArrSteam
  extends Water.ArrMedium(own = {3, 4});
end ArrSteam;
model SteamModel
  extends Steam;
end SteamModel;
model SteamPart
  extends Water.Part(own = 7);
end SteamPart;
model T
  Real a = Steam.j;
  Real b = Steam.own;
  Real c = RecSteam.mm;
  Real d = RecSteam.fc.tc;
  Real d2 = RecFieldSteam.mm;
  Real d3 = RecFieldSteam.fc.tc;
  Real e = ArrSteam.s;
  Real f[2] = ArrSteam.v;
  SteamModel m;
  SteamPart p;
end T;
