connector Port
  annotation(Icon(graphics={Rectangle(extent={{-10,-10},{10,10}})}));
end Port;
model Circuit
  Port a annotation(Placement(transformation(x=1, y=2)));
  Port b;
  Port c annotation(Placement(transformation(extent={{-10,-10},{10,10}})));
  annotation(Diagram(graphics={Line(points={{0,0},{1,1}})}));
equation
  connect(a, b) annotation(Line(points={{0,0},{10,10}}, color={255,0,0}));
  connect(b, c) annotation(Line(points={{0,0},{10,10}}), Other);
end Circuit;
