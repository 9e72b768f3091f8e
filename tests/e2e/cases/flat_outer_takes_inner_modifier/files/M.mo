model World
  parameter Real g = 9.81;
  parameter Boolean mech = false;
end World;
model Body
  parameter Real g = world.g;
  Real y if world.mech;
  outer World world;
end Body;
model Drive
  Body body;
end Drive;
model M
  parameter Boolean useMech = true;
  inner World world(g = 3, mech = useMech);
  Drive drive;
end M;
