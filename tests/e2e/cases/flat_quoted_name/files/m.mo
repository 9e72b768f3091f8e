model 'Ωμ'
  Real x;
end 'Ωμ';
